/*
 * Maps a runtime object to a kind number, and that number to a script type name, a proxy size and
 * a base kind. The two tables and the base-kind step lean on the numeric order of
 * EScriptProxyKind, so a change to the enum has to be carried into them. The functions keep no
 * state and treat unknown numbers as Object instead of failing.
 */
#include "scripting/app/proxies/ScriptProxyKind.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IConstCollection.h"
#include "datamodel/IObjectsGroup.h"
#include "foundation/runtime/IDynamicObject.h"
#include "scripting/app/proxies/CASActionProxy.h"
#include "scripting/app/proxies/CASCollectionProxy.h"
#include "scripting/app/proxies/CASEventProviderProxy.h"
#include "scripting/app/proxies/CASObjectsGroupProxy.h"
#include "scripting/app/proxies/CASParamProxy.h"
#include "scripting/app/proxies/CASPropertyProxy.h"
#include "scripting/app/proxies/CASStringProxy.h"

#include <array>

namespace Orvik::AppEngineAngelScript
{
namespace
{
template <class I> constexpr const char* Id = Runtime::TTypeIdentity<I>::Id;

// The interface that selects each kind, in kind order.
constexpr std::array<const char*, 15> kSelectors = {
    Id<DataModel::ICaptureParam>,
    Id<DataModel::IConstCaptureParam>,
    Id<DataModel::ICaptureString>,
    Id<DataModel::IConstCaptureString>,
    Id<DataModel::ICaptureCurve>,
    Id<DataModel::IConstCaptureCurve>,
    Id<DataModel::ICaptureSurface>,
    Id<DataModel::IConstCaptureSurface>,
    Id<DataModel::ICaptureCustomProperty>,
    Id<DataModel::IConstCaptureCustomProperty>,
    Id<DataModel::IObjectsGroup>,
    Id<DataModel::IConstObjectsGroup>,
    Id<DataModel::Objects::IConstAction>,
    Id<DataModel::IConstCollection>,
    Id<Core::IEventProvider>,
};

// Indexed by the kind itself with Object at 0, whereas kSelectors starts at kind 1 and is one
// entry shorter.
constexpr std::array<const char*, 16> kNames = {
    "Object",       "Param",    "ConstParam",    "String", "ConstString", "Curve",  "ConstCurve", "Surface",
    "ConstSurface", "Property", "ConstProperty", "Group",  "ConstGroup",  "Action", "Collection", "Event",
};

// Adding one less than the pointer size before the truncating division rounds up: with 8-byte
// pointers, 20 gives 27 / 8 * 8 = 24, while 16 stays 16.
constexpr std::size_t Slots(std::size_t bytes)
{
    return (bytes + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
}
} // namespace

// GetInterface serves as a yes-or-no test and the first match wins, so an object that answers both
// IObjectsGroup and IConstCollection is a group (11), not a collection (14).
int GetScriptProxyKind(Runtime::IDynamicObject* object)
{
    if (object == nullptr)
    {
        return kObjectProxy;
    }
    for (std::size_t i = 0; i < kSelectors.size(); ++i)
    {
        if (object->GetInterface(kSelectors[i]) != nullptr)
        {
            return int(i) + 1;
        }
    }
    return kObjectProxy;
}

const char* GetScriptProxyKindName(int kind)
{
    return kind > 0 && kind < int(kNames.size()) ? kNames[std::size_t(kind)] : kNames[0];
}

// A kind without a case gets the size of CASProxyBase, too small for a class that adds fields, so
// a new kind needs its own case.
std::size_t GetScriptProxySize(int kind)
{
    switch (kind)
    {
    case kParamProxy:
        return Slots(sizeof(CASCaptureParamProxy));
    case kConstParamProxy:
        return Slots(sizeof(CASConstCaptureParamProxy));
    case kStringProxy:
        return Slots(sizeof(CASCaptureStringProxy));
    case kConstStringProxy:
        return Slots(sizeof(CASConstCaptureStringProxy));
    case kCurveProxy:
        return Slots(sizeof(CASCaptureCurveProxy));
    case kConstCurveProxy:
        return Slots(sizeof(CASConstCaptureCurveProxy));
    case kSurfaceProxy:
        return Slots(sizeof(CASCaptureSurfaceProxy));
    case kConstSurfaceProxy:
        return Slots(sizeof(CASConstCaptureSurfaceProxy));
    case kPropertyProxy:
        return Slots(sizeof(CASCaptureCustomPropertyProxy));
    case kConstPropertyProxy:
        return Slots(sizeof(CASConstCaptureCustomPropertyProxy));
    case kGroupProxy:
        return Slots(sizeof(CASObjectsGroupProxy));
    case kConstGroupProxy:
        return Slots(sizeof(CASConstObjectsGroupProxy));
    case kActionProxy:
        return Slots(sizeof(CASConstActionProxy));
    case kCollectionProxy:
        return Slots(sizeof(CASCollectionProxy));
    case kEventProxy:
        return Slots(sizeof(CASEventProviderProxy));
    default:
        return Slots(sizeof(CASProxyBase));
    }
}

int GetScriptProxyBaseKind(int kind)
{
    switch (kind)
    {
    case kParamProxy:
    case kStringProxy:
    case kCurveProxy:
    case kSurfaceProxy:
    case kPropertyProxy:
    case kGroupProxy:
        // Each writable kind is numbered directly before its read-only twin, so Curve (5) yields
        // ConstCurve (6). Renumbering that breaks the pairs would give a type the wrong inherited
        // methods.
        return kind + 1;
    default:
        return kObjectProxy;
    }
}
} // namespace Orvik::AppEngineAngelScript
