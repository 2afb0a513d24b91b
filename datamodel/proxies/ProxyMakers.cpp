/*
 * Maps an interface identifier to the functions that create and destroy the matching cross-thread
 * proxy. The templates wrap typed proxies in plain functions over void pointers, so one table can
 * hold them all, and the row helpers pair each creator with the destroyer for the same view type.
 * FindProxyMaker fills the table through BuildMakers on its first call and afterwards only looks
 * rows up. A caller obtains the source under the row's sourceInterfaceId, passes it to create, and
 * later hands the result to destroy of the same row.
 */
#include "datamodel/proxies/ProxyMakers.h"

#include "datamodel/proxies/CConstActionMTProxy.h"
#include "datamodel/proxies/CConstObjectInfoProxy.h"
#include "datamodel/proxies/CValueChangedEventProviderMTProxy.h"
#include "datamodel/proxies/CValueSerializableProxy.h"
#include "datamodel/proxies/CaptureObjectMTProxies.h"

#include "foundation/coreutilities/CCharEquals.h"
#include "foundation/coreutilities/Fnv1a.h"

#include <boost/unordered_map.hpp>

namespace Orvik::DataModel::Objects
{
namespace
{
// The source pointer must have been obtained as exactly Source, since a cast from void adjusts no
// address.
template <class Proxy, class Source, class View>
void* MakeProxy(void* source, System::IThreadInvoker* target, System::IThreadInvoker* sourceInvoker)
{
    // Converts to View before the type is lost: with virtual bases the View part can lie at
    // another address than the Proxy itself, and DestroyProxy casts straight back to View.
    View* proxy = new Proxy(static_cast<Source*>(source), target, sourceInvoker);
    return proxy;
}

// The serialization proxies have no target thread.
template <class Proxy, class Source, class View>
void* MakeSerializationProxy(void* source, System::IThreadInvoker*, System::IThreadInvoker* sourceInvoker)
{
    // The target invoker is accepted and dropped, so that the function still fits the create
    // pointer of ProxyMaker.
    View* proxy = new Proxy(static_cast<Source*>(source), sourceInvoker);
    return proxy;
}

// View must be the type the creator returned, and needs a virtual destructor for the delete to
// reach the whole proxy.
template <class View> void DestroyProxy(void* proxy)
{
    delete static_cast<View*>(proxy);
}

using MakerMap =
    boost::unordered_map<const char*, ProxyMaker, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

// The four rows of a capture kind: the writable and the read-only proxy, each
// under its plain capture interface and under its proxy interface.
template <class IConstInfo, class CInfo>
void AddCaptureRows(MakerMap& map, const char* writableId, const char* writableProxyId, const char* constId,
                    const char* constProxyId)
{
    using Value = typename TCaptureTraits<IConstInfo>::Value;
    using IConstCapture = TIConstCaptureObject<Value, IConstInfo>;
    using ICapture = TICaptureObject<Value, IConstInfo>;
    using Writable = TCaptureObjectMTProxy<IConstInfo, CInfo>;
    using Const = TConstCaptureObjectMTProxy<IConstInfo, CInfo>;
    using WritableView = TICaptureObjectProxy<IConstCapture, ICapture>;
    using ConstView = TIConstCaptureObjectProxy<IConstCapture>;
    map.emplace(writableId,
                ProxyMaker{writableId, &MakeProxy<Writable, ICapture, ICapture>, &DestroyProxy<ICapture>});
    // Only the returned view differs from the row above; the source is still asked for under
    // writableId. With the param identifiers below, a request for
    // {A8AA2B66-EB69-4C72-9AC9-37369F16311C} yields the source identifier
    // {0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}.
    map.emplace(writableProxyId, ProxyMaker{writableId, &MakeProxy<Writable, ICapture, WritableView>,
                                            &DestroyProxy<WritableView>});
    // The read-only proxy takes its source as IConstCapture, so the source need not offer the
    // writable interface.
    map.emplace(constId, ProxyMaker{constId, &MakeProxy<Const, IConstCapture, IConstCapture>,
                                    &DestroyProxy<IConstCapture>});
    map.emplace(constProxyId,
                ProxyMaker{constId, &MakeProxy<Const, IConstCapture, ConstView>, &DestroyProxy<ConstView>});
}

template <class Proxy, class Source> void AddRow(MakerMap& map, const char* id)
{
    map.emplace(id, ProxyMaker{id, &MakeProxy<Proxy, Source, Source>, &DestroyProxy<Source>});
}

template <class Proxy, class Source> void AddSerializationRow(MakerMap& map, const char* id)
{
    map.emplace(id, ProxyMaker{id, &MakeSerializationProxy<Proxy, Source, Source>, &DestroyProxy<Source>});
}

MakerMap BuildMakers()
{
    // A starting bucket count, not a limit: five capture kinds give 20 rows and the single rows
    // add 6, so 26 in all. The map keeps the key pointers without copying the text, so identifiers
    // must outlive it.
    MakerMap map(16);
    map.max_load_factor(1.0f);
    // The four identifiers go in the order writable, writable proxy, read-only, read-only proxy.
    // They share one type, so a swapped pair would still compile but return a pointer to the wrong
    // view.
    AddCaptureRows<IConstParamInfo, CParamInfo>(
        map, "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", "{A8AA2B66-EB69-4C72-9AC9-37369F16311C}",
        "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", "{BAC12AE3-7DDA-424B-A108-5576161281A6}");
    AddCaptureRows<IConstStringInfo, CStringInfo>(
        map, "{1D41C51D-D802-4836-BFC9-14D33EDE6974}", "{F1B8BEA2-6A67-4A55-8861-D6F8FC80CB85}",
        "{30196F3F-B5D5-4571-930A-83D3F0E32D16}", "{38FB6757-9CDB-44F1-AAF0-873477AE0819}");
    AddCaptureRows<IConstCurveInfo, CCurveInfo>(
        map, "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}", "{7DA8231B-9D60-4743-AF67-5D5DF1D40180}",
        "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}", "{C4A61C8A-65F0-4933-8949-A12FDCE557FD}");
    AddCaptureRows<IConstSurfaceInfo, CSurfaceInfo>(
        map, "{98B642F9-935C-4f63-94FD-66A23E6E11B2}", "{2492DF0E-0252-4F8E-9EBA-88F489CF775E}",
        "{72BCFC64-1048-4321-BA13-3A56808BD2F3}", "{91338A77-B291-40CF-8C1F-05E09722D0B5}");
    AddCaptureRows<IConstCustomPropertyInfo, CCustomPropertyInfo>(
        map, "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}", "{2224A92F-9E26-465A-910E-FEF1186B5FF1}",
        "{3DBC9638-F75F-40c4-866D-74377031ECC8}", "{EF6F657A-84DA-4B14-B207-16850C0956A4}");
    AddRow<CConstActionMTProxy, IConstAction>(map, "{4C631B07-8FDD-4987-9124-736B79C0F3E0}");
    AddRow<CConstObjectInfoProxy, IConstObjectInfo>(map, Runtime::TTypeIdentity<IConstObjectInfo>::Id);
    AddRow<CValueChangedEventProviderMTProxy, Core::IValueChangedEventProvider>(
        map, Runtime::TTypeIdentity<Core::IValueChangedEventProvider>::Id);
    AddSerializationRow<CValueDeSerializeProxy, Serialization::IValueDeSerialize>(
        map, Runtime::TTypeIdentity<Serialization::IValueDeSerialize>::Id);
    AddSerializationRow<CValueSerializeProxy, Serialization::IValueSerialize>(
        map, Runtime::TTypeIdentity<Serialization::IValueSerialize>::Id);
    AddSerializationRow<CValueSerializableProxy, Serialization::IValueSerializable>(
        map, Runtime::TTypeIdentity<Serialization::IValueSerializable>::Id);
    return map;
}
} // namespace

const ProxyMaker* FindProxyMaker(const char* interfaceId)
{
    static const MakerMap makers = BuildMakers();
    // Null is turned away before the hash and the comparison would receive it.
    if (interfaceId == nullptr)
    {
        return nullptr;
    }
    const auto found = makers.find(interfaceId);
    // The result points into the static table, so it stays valid between calls and the caller must
    // not delete it.
    return found == makers.end() ? nullptr : &found->second;
}
} // namespace Orvik::DataModel::Objects
