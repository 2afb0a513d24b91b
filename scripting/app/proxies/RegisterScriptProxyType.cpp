/*
 * Builds AngelScript reference types for proxy objects, so that scripts can read, change, index or
 * call host objects through operators. RegisterScriptProxyType walks a kind's chain from Object to
 * the kind itself: RegisterObjectPart creates the type, then RegisterLevelMethods adds the
 * operators of each further level, and casts to the levels' types in Ov go in along the way.
 * Return codes pass through Keep, so one negative code decides the outcome. The declarations name
 * other Ov types, which have to be registered first: a read-only twin before its writable kind,
 * and ConstCurve before Property.
 */
#include "scripting/app/proxies/RegisterScriptProxyType.h"

#include "scripting/app/proxies/CASActionProxy.h"
#include "scripting/app/proxies/CASCollectionProxy.h"
#include "scripting/app/proxies/CASEventProviderProxy.h"
#include "scripting/app/proxies/CASObjectsGroupProxy.h"
#include "scripting/app/proxies/CASParamProxy.h"
#include "scripting/app/proxies/CASPropertyProxy.h"
#include "scripting/app/proxies/CASStringProxy.h"
#include "scripting/binding/ScriptBinding.h"

#include <scriptarray.h>
#include <scriptdictionary.h>
#include <scripthandle.h>

#include <algorithm>
#include <array>
#include <vector>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

namespace
{
// Nothing ties this list to the registrations below: a method added to RegisterLevelMethods under
// a new name needs an entry here too, with the array size raised, or IsScriptProxyMethodName would
// let a member handle take that name.
constexpr std::array<const char*, 20> kMethodNames = {
    "opImplConv", "opImplCast", "opAdd",       "opSub",       "opMul",       "opDiv",       "opAssign",
    "opPostInc",  "opPostDec",  "opAddAssign", "opSubAssign", "opMulAssign", "opDivAssign", "opCall",
    "SaveTo",     "LoadFrom",   "opIndex",     "getKeys",     "add",         "remove",
};

// First failure wins.
void Keep(int& result, int r)
{
    // Codes of zero and above count as success and are dropped: with result 5, an r of 7 leaves 5,
    // an r of -10 makes it -10, and a later -3 changes nothing.
    if (result >= 0 && r < 0)
    {
        result = r;
    }
}

// Size 0 suits asOBJ_REF, since scripts hold such objects by handle and the engine does not
// allocate them. With no factory registered, a script cannot create a proxy itself and has to
// receive one from the host.
int RegisterObjectPart(asIScriptEngine& engine, const char* type)
{
    int result = engine.RegisterObjectType(type, 0, asOBJ_REF);
    // The behaviours attach to the type just made, so there is nothing to go on with when it was
    // refused.
    if (result < 0)
    {
        return result;
    }
    // A counted reference type needs both AddRef and Release, which the engine calls as handles
    // are copied and dropped.
    Keep(result, RegisterBehaviour(engine, type, asBEHAVE_ADDREF,
                                   {"void f()", ORVIK_SCRIPT_METHOD(CASProxyBase, AddRef)}));
    Keep(result, RegisterBehaviour(engine, type, asBEHAVE_RELEASE,
                                   {"void f()", ORVIK_SCRIPT_METHOD(CASProxyBase, Release)}));
    return result;
}

// Adds only what one level contributes: reading operators sit on the read-only levels, changing
// ones on the writable levels. A Param therefore gets opAdd from level 2 and opAddAssign from
// level 1. Results are declared as Ov types even when the type has another name, so an assignment
// through such a type still yields an Ov::Param reference.
int RegisterLevelMethods(asIScriptEngine& engine, const char* type, int level, const std::string& elementType)
{
    switch (level)
    {
    case kConstParamProxy:
        return RegisterMethods(
            engine, type,
            {{"double opImplConv() const", ORVIK_SCRIPT_OBJ_LAST(CASConstCaptureParamProxy::ToDouble)},
             {"double opAdd(double) const", ORVIK_SCRIPT_METHOD(CASConstCaptureParamProxy, Add)},
             {"double opSub(double) const", ORVIK_SCRIPT_METHOD(CASConstCaptureParamProxy, Sub)},
             {"double opMul(double) const", ORVIK_SCRIPT_METHOD(CASConstCaptureParamProxy, Mul)},
             {"double opDiv(double) const", ORVIK_SCRIPT_METHOD(CASConstCaptureParamProxy, Div)}});
    // AngelScript does not convert bool to double implicitly, so a flag needs its own opAssign
    // overload.
    case kParamProxy:
        return RegisterMethods(
            engine, type,
            {{"Ov::Param &opAssign(double)", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, Assign)},
             {"Ov::Param &opAssign(bool)", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, AssignBool)},
             {"Ov::Param &opPostInc()", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, PostInc)},
             {"Ov::Param &opPostDec()", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, PostDec)},
             {"Ov::Param &opAddAssign(double)", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, AddAssign)},
             {"Ov::Param &opSubAssign(double)", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, SubAssign)},
             {"Ov::Param &opMulAssign(double)", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, MulAssign)},
             {"Ov::Param &opDivAssign(double)", ORVIK_SCRIPT_METHOD(CASCaptureParamProxy, DivAssign)}});
    case kConstStringProxy:
        return RegisterMethods(
            engine, type,
            {{"string opImplConv() const", ORVIK_SCRIPT_OBJ_LAST(CASConstCaptureStringProxy::ToString)},
             {"string opAdd(const Ov::ConstString &in) const",
              ORVIK_SCRIPT_METHOD(CASConstCaptureStringProxy, AddProxy)},
             {"string opAdd(const string &in) const",
              ORVIK_SCRIPT_METHOD(CASConstCaptureStringProxy, AddText)}});
    case kStringProxy:
        return RegisterMethods(engine, type,
                               {{"Ov::String &opAssign(const string&in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureStringProxy, AssignText)},
                                {"Ov::String &opAssign(const Ov::ConstString&in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureStringProxy, AssignProxy)},
                                {"Ov::String &opAddAssign(const Ov::ConstString&in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureStringProxy, AddAssignProxy)},
                                {"Ov::String &opAddAssign(const string&in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureStringProxy, AddAssignText)}});
    case kConstCurveProxy:
        return RegisterMethods(
            engine, type,
            {{"double opCall(double) const", ORVIK_SCRIPT_METHOD(CASConstCaptureCurveProxy, Call)}});
    case kCurveProxy:
        return RegisterMethods(engine, type,
                               {{"Ov::Curve &opAssign(const Ov::ConstCurve &in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureCurveProxy, Assign)}});
    case kConstSurfaceProxy:
        return RegisterMethods(engine, type,
                               {{"double opCall(double, double) const",
                                 ORVIK_SCRIPT_METHOD(CASConstCaptureSurfaceProxy, Call2)}});
    case kSurfaceProxy:
        return RegisterMethods(engine, type,
                               {{"Ov::Surface &opAssign(const Ov::ConstSurface &in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureSurfaceProxy, Assign)}});
    case kConstPropertyProxy:
        return RegisterMethods(engine, type,
                               {{"bool SaveTo(dictionary&) const",
                                 ORVIK_SCRIPT_METHOD(CASConstCaptureCustomPropertyProxy, SaveTo)}});
    case kPropertyProxy:
        return RegisterMethods(engine, type,
                               {{"bool LoadFrom(const dictionary&in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureCustomPropertyProxy, LoadFrom)},
                                {"Ov::Property &opAssign(const Ov::ConstProperty &in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureCustomPropertyProxy, AssignProperty)},
                                {"Ov::Property &opAssign(const Ov::ConstCurve &in)",
                                 ORVIK_SCRIPT_METHOD(CASCaptureCustomPropertyProxy, AssignCurve)}});
    // The types ref, array and dictionary come from script add-ons, which must be registered with
    // the engine before a group type.
    case kConstGroupProxy:
        return RegisterMethods(
            engine, type,
            {{"bool SaveTo(dictionary&) const", ORVIK_SCRIPT_METHOD(CASConstObjectsGroupProxy, SaveTo)},
             {"ref@ opIndex(const string &in) const", ORVIK_SCRIPT_METHOD(CASConstObjectsGroupProxy, Index)},
             {"array<string>@ getKeys() const", ORVIK_SCRIPT_METHOD(CASConstObjectsGroupProxy, GetKeys)}});
    case kGroupProxy:
        return RegisterMethods(
            engine, type,
            {{"bool LoadFrom(const dictionary&in)", ORVIK_SCRIPT_METHOD(CASObjectsGroupProxy, LoadFrom)},
             {"Ov::Group &opAssign(const Ov::ConstGroup &in)",
              ORVIK_SCRIPT_METHOD(CASObjectsGroupProxy, Assign)},
             {"bool add(const string &in id, const string &in alias)",
              ORVIK_SCRIPT_METHOD(CASObjectsGroupProxy, Add)},
             {"void remove(const string &in alias)", ORVIK_SCRIPT_METHOD(CASObjectsGroupProxy, Remove)}});
    case kActionProxy:
        return RegisterMethods(engine, type,
                               {{"void opCall()", ORVIK_SCRIPT_METHOD(CASConstActionProxy, Call)}});
    // The parameter type is written with its namespace, so Ov::CallbackFunc has to exist by now; a
    // type under another name relies on the funcdef that came with Event.
    case kEventProxy:
        return RegisterMethods(engine, type,
                               {{"Ov::Event &opAddAssign(Ov::CallbackFunc@ cb)",
                                 ORVIK_SCRIPT_METHOD(CASEventProviderProxy, AddCallback)},
                                {"Ov::Event &opSubAssign(Ov::CallbackFunc@ cb)",
                                 ORVIK_SCRIPT_METHOD(CASEventProviderProxy, RemoveCallback)}});
    case kCollectionProxy:
    {
        // Without an element type there is no return type to declare, so the collection keeps just
        // its Object part, and 0 reports success.
        if (elementType.empty())
        {
            return 0;
        }
        // For elementType Ov::Param these become "Ov::Param& opIndex(uint)" and "const Ov::Param&
        // opIndex(uint) const". Both are bound to the same Index; a script that reaches the
        // collection through a const handle gets the second and so a read-only element.
        const std::string index = elementType + "& opIndex(uint)";
        const std::string constIndex = "const " + elementType + "& opIndex(uint) const";
        int result = 0;
        for (const std::string& declaration : {index, constIndex})
        {
            Keep(result,
                 RegisterMethods(engine, type,
                                 {{declaration.c_str(), ORVIK_SCRIPT_METHOD(CASCollectionProxy, Index)}}));
        }
        return result;
    }
    default:
        return 0;
    }
}

// The levels of a kind's chain, from Object up.
std::vector<int> Chain(int kind)
{
    std::vector<int> levels;
    // Param (1) collects 1, then its base 2; adding 0 and reversing gives 0, 2, 1. The loop ends
    // because a base is either a read-only twin or Object, and a twin's base is Object. For Object
    // itself the loop body does not run, which leaves just 0.
    for (int level = kind; level != kObjectProxy; level = GetScriptProxyBaseKind(level))
    {
        levels.push_back(level);
    }
    levels.push_back(kObjectProxy);
    std::reverse(levels.begin(), levels.end());
    return levels;
}
} // namespace

bool RegisterScriptProxyType(asIScriptEngine* engine, int kind, const char* typeName, const char* nameSpace,
                             const std::string& elementType)
{
    if (engine == nullptr)
    {
        return false;
    }
    // An unknown kind is registered as a plain Object proxy instead of failing, which matches the
    // name GetScriptProxyKindName gives it.
    if (kind < kObjectProxy || kind > kEventProxy)
    {
        kind = kObjectProxy;
    }
    // The default namespace is engine-wide state that later registrations would inherit, hence the
    // copy before the switch and the restore at the end, which is reached after a failure too.
    const std::string savedNamespace = engine->GetDefaultNamespace();
    int result = engine->SetDefaultNamespace(nameSpace != nullptr ? nameSpace : "");
    const std::string name = typeName != nullptr ? typeName : GetScriptProxyKindName(kind);
    const bool ownName = typeName == nullptr;
    for (int level : Chain(kind))
    {
        // A failed namespace switch stops here before anything is registered, and a failed level
        // keeps the next one from starting. What was registered earlier stays in the engine.
        if (result < 0)
        {
            break;
        }
        if (level == kObjectProxy)
        {
            Keep(result, RegisterObjectPart(*engine, name.c_str()));
        }
        else
        {
            // Event types share one callback type, so it is declared only along with the type
            // under the kind's own name; a second declaration in the same namespace would be
            // refused. It has to precede the methods that take it, and they look for it in Ov.
            if (level == kEventProxy && ownName)
            {
                Keep(result, engine->RegisterFuncdef("void CallbackFunc()"));
            }
            Keep(result, RegisterLevelMethods(*engine, name.c_str(), level, elementType));
        }
        // A type needs no cast to itself, but one under another name does need a cast to its kind:
        // Param casts to Ov::Object and Ov::ConstParam, while a Param registered as "Gain" also
        // casts to Ov::Param. A collection type casts to Ov::Object alone.
        if (!(ownName && level == kind) && level != kCollectionProxy)
        {
            const std::string cast = std::string("Ov::") + GetScriptProxyKindName(level) + "@ opImplCast()";
            Keep(result, RegisterMethods(*engine, name.c_str(),
                                         {{cast.c_str(), ORVIK_SCRIPT_OBJ_LAST(CASProxyBase::CastHandle)}}));
        }
    }
    engine->SetDefaultNamespace(savedNamespace.c_str());
    return result >= 0;
}

bool IsScriptProxyMethodName(const std::string& name)
{
    // Comparing a const char* with a std::string compares characters, so the match is exact and
    // case-sensitive: "add" is reserved, "Add" is not.
    return std::find(kMethodNames.begin(), kMethodNames.end(), name) != kMethodNames.end();
}
} // namespace Orvik::AppEngineAngelScript
