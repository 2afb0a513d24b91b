/*
 * Registers the keyboard, mouse and cursor functions that a script can call, and holds the small
 * native functions behind them. The key and pointer functions ask the GUI layer anew on each call
 * and keep no state. A cursor travels from LoadCursor, which finds it by name and wraps it in a
 * counted CScriptCursor, through a script handle to SetCursor, which applies it and gives up the
 * handle's reference. Each namespace is selected before the names that belong in it are
 * registered.
 */
#include "scripting/engine/api/GUIScriptAPI.h"

#include "gui/IResourcesManager.h"
#include "gui/Keys.h"
#include "gui/SharedResourcesManager.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/engine/api/CScriptCursor.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Orvik::AngelScriptEngine
{
namespace
{
constexpr std::string_view kSystemPrefix = "system::";

bool IsAltKeyDown()
{
    return GUI::IsKeyDown(GUI::kModifierAlt);
}
bool IsShiftKeyDown()
{
    return GUI::IsKeyDown(GUI::kModifierShift);
}
bool IsCmdKeyDown()
{
    return GUI::IsKeyDown(GUI::kModifierCmd);
}
bool IsCtrlKeyDown()
{
    return GUI::IsKeyDown(GUI::kModifierCtrl);
}
bool IsButtonDown(asUINT index)
{
    // The index is unsigned, so a script's -1 arrives as a huge number and fails the same test as
    // 5; the GUI call is then not made.
    return index <= 4 && GUI::IsMouseButtonDown(int(index));
}
int GetXPosition()
{
    return GUI::GetMouseScreenPosition().x;
}
int GetYPosition()
{
    return GUI::GetMouseScreenPosition().y;
}

// A system cursor by its exact name, or a cursor file that the engine's
// allowed folders admit.
GUI::CCursor* FindCursor(const std::string& name)
{
    // Only a match at position 0 counts as the prefix: "system::x" looks up x, while
    // "my.system::x" is taken as a file name.
    if (name.rfind(kSystemPrefix, 0) != 0)
    {
        const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
        const CASEngine* engine = use.Wrapper();
        // The permission test comes before the resources manager sees the name; without an engine
        // there are no folders to ask, so the answer is null.
        if (name.empty() || engine == nullptr || !engine->GetAllowedFolders().MayRead(name.c_str()))
        {
            return nullptr;
        }
        return GUI::GetSharedResourcesManager().GetCursor(name.c_str());
    }
    const std::string system = name.substr(kSystemPrefix.size());
    for (int index = 0; index < GUI::CCursor::kSystemCursorCount; ++index)
    {
        if (system == GUI::GetSystemCursorName(index))
        {
            return GUI::CCursor::CreateSystemCursor(index);
        }
    }
    return nullptr;
}

CScriptCursor* LoadCursor(std::string name)
{
    GUI::CCursor* cursor = FindCursor(name);
    // No AddRef is made here: the handle passes the new object's starting reference to the script.
    // A failed lookup becomes a null handle.
    return cursor != nullptr ? new CScriptCursor(std::unique_ptr<GUI::CCursor>(cursor)) : nullptr;
}

// The call owns the handle's reference.
void SetCursor(CScriptCursor* cursor)
{
    GUI::SetCursorIfChanged(cursor != nullptr ? cursor->Get().GetHandle() : nullptr);
    if (cursor != nullptr)
    {
        // Released last, since this may be the final reference and the call above still reads the
        // object.
        cursor->Release();
    }
}

void CursorAddRef(CScriptCursor& cursor)
{
    cursor.AddRef();
}
void CursorRelease(CScriptCursor& cursor)
{
    cursor.Release();
}
} // namespace

int RegisterGUIScriptAPI(asIScriptEngine& engine)
{
    int result = engine.SetDefaultNamespace("Ov::Keyboard");
    result = std::min(
        result,
        RegisterGlobalFunctions(engine, {
                                            {"bool IsAltKeyDown()", ORVIK_SCRIPT_FUNCTION(IsAltKeyDown)},
                                            {"bool IsShiftKeyDown()", ORVIK_SCRIPT_FUNCTION(IsShiftKeyDown)},
                                            {"bool IsCmdKeyDown()", ORVIK_SCRIPT_FUNCTION(IsCmdKeyDown)},
                                            {"bool IsCtrlKeyDown()", ORVIK_SCRIPT_FUNCTION(IsCtrlKeyDown)},
                                        }));
    result = std::min(result, engine.SetDefaultNamespace("Ov::Mouse"));
    result = std::min(result,
                      RegisterGlobalFunctions(
                          engine, {
                                      {"bool IsButtonDown(uint index)", ORVIK_SCRIPT_FUNCTION(IsButtonDown)},
                                      {"int GetXPosition()", ORVIK_SCRIPT_FUNCTION(GetXPosition)},
                                      {"int GetYPosition()", ORVIK_SCRIPT_FUNCTION(GetYPosition)},
                                  }));
    result = std::min(result, engine.RegisterObjectType("Cursor", 0, asOBJ_REF));
    result = std::min(result, RegisterBehaviour(engine, "Cursor", asBEHAVE_ADDREF,
                                                {"void f()", ORVIK_SCRIPT_OBJ_LAST(CursorAddRef)}));
    result = std::min(result, RegisterBehaviour(engine, "Cursor", asBEHAVE_RELEASE,
                                                {"void f()", ORVIK_SCRIPT_OBJ_LAST(CursorRelease)}));
    result = std::min(
        result, RegisterGlobalFunctions(
                    engine, {
                                {"Cursor@ LoadCursor(string cursor)", ORVIK_SCRIPT_FUNCTION(LoadCursor)},
                                {"void SetCursor(Cursor@ cursor)", ORVIK_SCRIPT_FUNCTION(SetCursor)},
                            }));
    // The namespace is reset even after an error. The 0 hides positive success values: 7 becomes
    // 0, while -10 stays -10.
    return std::min({result, engine.SetDefaultNamespace(""), 0});
}
} // namespace Orvik::AngelScriptEngine
