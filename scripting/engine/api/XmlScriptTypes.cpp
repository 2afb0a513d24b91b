/*
 * Keeps one record of looked-up XML types per script engine in its user data, written by Store,
 * read by Of and deleted by a callback when the engine is destroyed.
 */
#include "scripting/engine/api/XmlScriptTypes.h"

namespace Orvik::AngelScriptEngine
{
namespace
{
void DeleteTypes(asIScriptEngine* engine)
{
    delete static_cast<SXmlScriptTypes*>(engine->GetUserData(kXmlUserData));
}
} // namespace

const SXmlScriptTypes* SXmlScriptTypes::Of(asIScriptEngine& engine)
{
    return static_cast<const SXmlScriptTypes*>(engine.GetUserData(kXmlUserData));
}

bool SXmlScriptTypes::Store(asIScriptEngine& engine)
{
    auto types =
        SXmlScriptTypes{engine.GetTypeInfoByName("XmlNode"), engine.GetTypeInfoByDecl("array<XmlNode@>")};
    if (types.node == nullptr || types.childArray == nullptr)
    {
        return false;
    }
    engine.SetEngineUserDataCleanupCallback(DeleteTypes, kXmlUserData);
    // SetUserData returns the record it replaces, so storing again frees the old one; the first
    // time that is null.
    delete static_cast<SXmlScriptTypes*>(engine.SetUserData(new SXmlScriptTypes(types), kXmlUserData));
    return true;
}
} // namespace Orvik::AngelScriptEngine
