/*
 * Runs short scripts against the "Ov::GUI" script API and compares their answers with the C++
 * side: the current cursor, and the key, button and pointer state injected through the headless
 * backend. The fixture registers the API with the native or the generic binding, depending on the
 * test parameter, and allows one of two folders for reading. Cursor tests go through CursorSetBy,
 * which clears the current cursor before the script runs; input tests inject a state, evaluate one
 * expression and compare the text it returns.
 */
#include "gui/CCursor.h"
#include "gui/IResourcesManager.h"
#include "gui/OpenHandCursorImage.h"
#include "gui/SharedResourcesManager.h"
#include "gui/WindowFamily.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "testsupport/CTempFolder.h"
#include "windowing/core/Focus.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::EBinding;

// The headless layer with a focused window, an engine with "Ov::GUI", and a
// cursor file inside the allowed folder and one outside it.
class GUIScriptAPI : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        CScriptTest::SetUp();
        // The parameter decides the binding of this API alone, because the switch is turned off
        // again right after the registration.
        ForceGenericBindingForTests(GetParam() == EBinding::Generic);
        ASSERT_TRUE(engine.UseAPI("Ov::GUI"));
        ForceGenericBindingForTests(false);
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = wl::DefWindowProc;
        windowClass.lpszClassName = "GUIScriptAPI";
        ASSERT_NE(wl::RegisterClassEx(&windowClass), 0);
        m_window = wl::CreateWindowEx(0, "GUIScriptAPI", "top", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0, 100, 100,
                                      nullptr, nullptr, nullptr, nullptr);
        wl::SetFocus(m_window);
        for (const char* folder : {"inside", "outside"})
        {
            std::filesystem::create_directory(root.File(folder));
            // Both folders get the same bytes, so when the outside file is refused, its content
            // cannot be the reason.
            const auto image = GUI::MakeOpenHandCursorImage();
            std::ofstream(root.File(folder) + "/hand.cur", std::ios::binary)
                .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        }
        System::CAllowedFolders folders;
        folders.AddReadFolder(root.File("inside").c_str());
        engine.SetAllowedFolders(folders);
    }

    void TearDown() override
    {
        // The engine goes before the shared resources and the layer, since its scripts may still
        // hold cursors made through them.
        engine.Reset();
        GUI::GetSharedResourcesManager().Clear(true);
        wl::ReleaseLayer();
    }

    // The cursor current after a script set the named one ("none" when
    // LoadCursor gave null).
    wl::HCURSOR CursorSetBy(const std::string& name)
    {
        // Without this reset, a script that leaves the cursor alone would seem to have set the one
        // from the call before.
        GUI::SetCursorIfChanged(nullptr);
        // The name is pasted into a string literal unescaped, so it must hold no quote or
        // backslash. Setting the cursor twice also covers setting the one already current.
        const std::string code = "Ov::Mouse::Cursor@ c = Ov::Mouse::LoadCursor(\"" + name +
                                 "\"); if (c is null) return \"none\"; Ov::Mouse::SetCursor(c); "
                                 "Ov::Mouse::SetCursor(c); return \"set\";";
        const std::string result = Evaluate(code.c_str());
        EXPECT_NE(result, "<failed>") << log.All();
        return result == "set" ? GUI::GetCurrentCursor() : nullptr;
    }

    TestSupport::CTempFolder root;
    wl::HWND m_window = nullptr;
};

TEST_P(GUIScriptAPI, SystemCursorNamesMatchExactly)
{
    for (int index = 0; index < GUI::CCursor::kSystemCursorCount; ++index)
    {
        const std::string name = std::string("system::") + GUI::GetSystemCursorName(index);
        EXPECT_EQ(CursorSetBy(name), GUI::GetSystemCursor(index)) << name;
    }
    for (const char* name :
         {"system::ibeam", "system::Normal", "system::", "system::normal ", "", "xsystem::normal"})
    {
        EXPECT_EQ(CursorSetBy(name), nullptr) << name;
    }
}

TEST_P(GUIScriptAPI, CursorFilesLoadOnlyInsideTheAllowedFolders)
{
    EXPECT_NE(CursorSetBy(root.File("inside/hand.cur")), nullptr);
    EXPECT_EQ(CursorSetBy(root.File("outside/hand.cur")), nullptr);
    // This path starts with the text of the allowed folder but leads to the other one, so
    // comparing prefixes without resolving ".." would let it through.
    EXPECT_EQ(CursorSetBy(root.File("inside/../outside/hand.cur")), nullptr);
    EXPECT_EQ(CursorSetBy(root.File("inside/missing.cur")), nullptr);
}

TEST_P(GUIScriptAPI, SettingANullCursorClearsIt)
{
    // Starts from a cursor that is set, or the final null check would pass without the script
    // doing anything.
    GUI::SetCursorIfChanged(GUI::GetSystemCursor(1));
    EXPECT_EQ(Evaluate("Ov::Mouse::SetCursor(null); return \"\";"), "") << log.All();
    EXPECT_EQ(GUI::GetCurrentCursor(), nullptr);
}

TEST_P(GUIScriptAPI, ModifierKeysReadTheInjectedState)
{
    // The answers are joined in the order Alt, Shift, Cmd, Ctrl, so Shift alone reads "false",
    // "true", "false", "false".
    constexpr const char* kKeys =
        "return \"\" + Ov::Keyboard::IsAltKeyDown() + Ov::Keyboard::IsShiftKeyDown() + "
        "Ov::Keyboard::IsCmdKeyDown() + Ov::Keyboard::IsCtrlKeyDown();";
    const struct
    {
        wl::UINT key;
        const char* result;
    } cases[] = {
        {wl::VK_MENU, "truefalsefalsefalse"},
        {wl::VK_SHIFT, "falsetruefalsefalse"},
        {wl::VK_CONTROL, "falsefalsefalsetrue"},
        {wl::VK_LWIN, "falsefalsefalsefalse"},
    };
    for (const auto& [key, result] : cases)
    {
        wl::headless::Key(key, true);
        wl::headless::Pump();
        EXPECT_EQ(Evaluate(kKeys), result) << key << "\n" << log.All();
        wl::headless::Key(key, false);
        wl::headless::Pump();
        EXPECT_EQ(Evaluate(kKeys), "falsefalsefalsefalse") << key;
    }
}

TEST_P(GUIScriptAPI, ButtonsAndPointerReadThePhysicalState)
{
    // Index 5 is one past the five buttons pressed below and must read as up, which is why the
    // expected texts have six digits.
    constexpr const char* kButtons =
        "string s; for (uint i = 0; i < 6; ++i) s += Ov::Mouse::IsButtonDown(i) ? \"1\" : \"0\"; return s;";
    const char* const expected[] = {"100000", "010000", "001000", "000100", "000010"};
    for (int button = 0; button < 5; ++button)
    {
        // Unlike the keys above, the button is read without a Pump in between: the state must show
        // before any message is handled.
        wl::headless::Button(button, true);
        EXPECT_EQ(Evaluate(kButtons), expected[button]) << log.All();
        wl::headless::Button(button, false);
    }
    EXPECT_EQ(Evaluate(kButtons), "000000");
    wl::headless::MoveTo(wl::POINT{123, 45});
    EXPECT_EQ(Evaluate("return \"\" + Ov::Mouse::GetXPosition() + \",\" + Ov::Mouse::GetYPosition();"),
              "123,45");
    wl::headless::Pump();
}

INSTANTIATE_TEST_SUITE_P(Bindings, GUIScriptAPI, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
