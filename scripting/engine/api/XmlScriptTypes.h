#pragma once

#include "scripting/binding/AngelScript.h"

namespace Orvik::AngelScriptEngine
{
// The types of an engine's XML API, kept in the engine's user data: the node
// type and its child array type, which every new node needs.
struct SXmlScriptTypes
{
    asITypeInfo* node = nullptr;
    asITypeInfo* childArray = nullptr;

    // The engine's types, or null before the XML API is registered.
    static const SXmlScriptTypes* Of(asIScriptEngine& engine);
    // Looks the types up after their registration and keeps them with the engine.
    static bool Store(asIScriptEngine& engine);
};
} // namespace Orvik::AngelScriptEngine
