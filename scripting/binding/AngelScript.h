#pragma once

// The script library is built in its own namespace; the scripting code
// names its types unqualified.
#include <angelscript.h>

namespace Orvik::AngelScriptEngine
{
using namespace AngelScript;

// User-data slots of engines and contexts.
enum EScriptUserData : asPWORD
{
    // The engine's CEngineRecord, through which natives reach its CASEngine.
    kEngineUserData = 0x4F56,
    // The context's run budget (CRunBudget).
    kRunBudgetUserData = 0x4F57,
    // The script thread a context runs (ASThread).
    kThreadUserData = 550,
    // The engine's XML types (SXmlScriptTypes).
    kXmlUserData = 0x4F58,
    // The engine's heap (CScriptHeap).
    kHeapUserData = 0x4F59,
    // The engine's pool of requested contexts (CContextPool).
    kContextPoolUserData = 0x4F5A,
    // The engine's type of the collector's root object (ScriptCollection).
    kCollectionRootsUserData = 0x4F5B,
};
} // namespace Orvik::AngelScriptEngine
