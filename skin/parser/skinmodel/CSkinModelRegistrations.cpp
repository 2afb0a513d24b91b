/*
 * Registers data objects with the skin model under a name, together with the companions their kind
 * calls for. The public overloads differ in the object's type and in how it is kept up to date;
 * they lead through RegisterPlain, RegisterWithProxy, RegisterWithTimerProxy or
 * RegisterWithConnection to Register. Register asks the Registration trait of the kind for the
 * entry, the info entries, the kind's companions and the change event, in that order. Metadata
 * objects found on a description are registered through the same overloads, so they get companions
 * of their own.
 */
#include "skin/parser/skinmodel/CSkinModel.h"

#include "datamodel/ICollection.h"
#include "datamodel/IObjectsGroup.h"
#include "datamodel/TICaptureObjectWrapper.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/IConstActionWrapper.h"
#include "datamodel/proxies/IConstActionProxy.h"
#include "datamodel/proxies/TICaptureObjectProxy.h"
#include "datamodel/proxies/TICaptureObjectTimerProxy.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "skin/parser/skinmodel/CCompanionName.h"
#include "skin/parser/skinmodel/CLazyCompanion.h"
#include "skin/parser/skinmodel/MetadataObjectRelease.h"
#include "skin/parser/skinmodel/SkinModelTypeIds.h"
#include "skin/parser/skinmodel/TResetCommand.h"
#include "skin/parser/skinmodel/TSingleViewEntry.h"

#include <type_traits>

namespace Orvik::AppEngine
{
using namespace DataModel;

namespace
{
// Compares exact types: a class derived from ICaptureParam is not itself a parameter kind. That is
// why the overloads for proxies and wrappers name the interface as the template argument.
template <class K, class... Kinds> constexpr bool kIsOneOf = (std::is_same_v<K, Kinds> || ...);

template <class K> constexpr bool kIsParam = kIsOneOf<K, ICaptureParam, IConstCaptureParam>;
template <class K> constexpr bool kIsString = kIsOneOf<K, ICaptureString, IConstCaptureString>;
template <class K> constexpr bool kIsCurve = kIsOneOf<K, ICaptureCurve, IConstCaptureCurve>;
template <class K> constexpr bool kIsSurface = kIsOneOf<K, ICaptureSurface, IConstCaptureSurface>;
template <class K> constexpr bool kIsAction = std::is_same_v<K, Objects::IConstAction>;
template <class K> constexpr bool kIsCollection = kIsOneOf<K, ICollection, IConstCollection>;
// ICollection is missing here although it is a writable interface: Registration::Kind handles
// collections before it asks for this.
template <class K>
constexpr bool kIsWritable = kIsOneOf<K, ICaptureParam, ICaptureString, ICaptureCurve, ICaptureSurface,
                                      ICaptureCustomProperty, IObjectsGroup>;

// Lets the more specific description types of curves, surfaces and others bind to the common base
// that ExposeCaptureState takes.
template <class K> const IConstObjectInfo& DescriptionOf(K& object)
{
    return object.GetInfo();
}
} // namespace

// What a registration of kind K creates beside the entry.
template <class K> struct CSkinModel::Registration
{
    // extraCount reserves room for views added after creation; Register asks for one when it has a
    // refresh time to attach.
    static Runtime::CDynamicObject* Entry(CSkinModel& model, K* object, int extraCount)
    {
        // With if constexpr the branch not chosen is not instantiated for K, so each call needs to
        // compile just for the kinds that reach it.
        if constexpr (kIsCollection<K>)
        {
            return model.MakeCollectionEntry(object, extraCount);
        }
        else
        {
            return model.m_objectBuilder.CreateDynamicObject(object, false, extraCount);
        }
    }

    // Publishes the description objects themselves, as .info or as one entry per axis. Kinds
    // without such entries report success.
    static bool Info(CSkinModel& model, const char* name, K& object, Ids ids)
    {
        if constexpr (kIsParam<K>)
        {
            return model.ExposeParamInfo(name, object, ids);
        }
        else if constexpr (kIsCurve<K>)
        {
            return model.ExposeCurveAxes(name, object, ids);
        }
        else if constexpr (kIsSurface<K>)
        {
            return model.ExposeSurfaceAxes(name, object, ids);
        }
        else
        {
            return true;
        }
    }

    // The companions a writable kind shares with its read-only counterpart. Parameters and strings
    // have their own sets; the other kinds that arrive here get the capturing state and the
    // metadata.
    static bool ReadOnlyPart(CSkinModel& model, const char* name, K& object, Ids ids)
    {
        if constexpr (kIsParam<K>)
        {
            return model.ExposeParamDescription(name, object, ids);
        }
        else if constexpr (kIsString<K>)
        {
            return model.ExposeStringDescription(name, object, ids);
        }
        else
        {
            return model.ExposeCaptureState(name, object, DescriptionOf(object), ids);
        }
    }

    // The order of the tests matters: collections and actions have to be taken out first, because
    // the last branch would treat them as captures with a description.
    static bool Kind(CSkinModel& model, const char* name, K& object, Ids ids)
    {
        if constexpr (kIsCollection<K>)
        {
            return true;
        }
        else if constexpr (kIsAction<K>)
        {
            return model.ExposeActionState(name, object, ids);
        }
        else if constexpr (kIsWritable<K>)
        {
            // ReadOnlyPart is an argument, so the descriptive companions are registered before the
            // capture actions and the reset command. Its result is passed along and not acted on,
            // so a failure there does not hold back the actions.
            return model.ExposeWritableCapture(name, object, ReadOnlyPart(model, name, object, ids), ids);
        }
        else
        {
            return ReadOnlyPart(model, name, object, ids);
        }
    }

    // Collections have no .value_changed entry from here, and the running state of an action
    // brings its own event in ExposeActionState.
    static bool Changed(CSkinModel& model, const char* name, K& object, Ids ids)
    {
        if constexpr (kIsCollection<K> || kIsAction<K>)
        {
            return true;
        }
        else
        {
            return model.ExposeValueChangedEvent(name, object, ids);
        }
    }
};

// A model parameter is entered through its writable facet and publishes its
// own description's setters.
template <> struct CSkinModel::Registration<Objects::CCaptureParam>
{
    // The cast makes the builder see the interface type, so the entry is the same as for any other
    // ICaptureParam.
    static Runtime::CDynamicObject* Entry(CSkinModel& model, Objects::CCaptureParam* object, int extraCount)
    {
        return model.m_objectBuilder.CreateDynamicObject(static_cast<ICaptureParam*>(object), false,
                                                         extraCount);
    }
    static bool Info(CSkinModel& model, const char* name, Objects::CCaptureParam& object, Ids ids)
    {
        return model.ExposeParamInfo(name, object, ids);
    }
    // This is where the specialization differs from a plain ICaptureParam, whose bounds, unit and
    // name are published without setters.
    static bool Kind(CSkinModel& model, const char* name, Objects::CCaptureParam& object, Ids ids)
    {
        return model.ExposeEditableParamDescription(name, object, ids);
    }
    static bool Changed(CSkinModel& model, const char* name, Objects::CCaptureParam& object, Ids ids)
    {
        return model.ExposeValueChangedEvent(name, object, ids);
    }
};

// A null ids means that there is no filter and every name passes.
bool CSkinModel::IsFiltered(Ids ids, const char* fullName)
{
    return ids != nullptr && !ids->IsExposed(fullName);
}

// Enters an object created for this purpose; the flag differs from the one for companions, which
// keep their own entry.
bool CSkinModel::AddEntry(const char* name, Runtime::IDynamicObject* entry)
{
    return m_objects.Add(name, entry, true);
}

// The entry comes from the companion, which is owned separately, so the companion has to stay
// alive as long as the entry is in m_objects.
bool CSkinModel::AddLazyCompanionEntry(const char* name, CLazyCompanion* companion)
{
    return m_objects.Add(name, companion->GetEntry(), false);
}

// The common path of the registrations. The object to own and the refresh time are passed apart
// from the object, since a timer proxy plays these parts under other types. The entered callback
// runs once the object's own entry and info entries are in.
template <class K, class Owned, class Entered>
bool CSkinModel::Register(const char* name, K* object, Ids ids, int owned, Owned* ownedObject,
                          Core::IRefreshTime* refreshTime, Entered entered)
{
    const char* fullName = name != nullptr ? name : "";
    // The filter result covers the object's own entry alone. With a filter that admits
    // gain.value_changed but not gain, the entry is skipped and the event is still published.
    const bool filtered = IsFiltered(ids, fullName);
    bool ok = true;
    if (!filtered)
    {
        // A timer proxy gets an additional view for its refresh time, hence the extra slot of 1;
        // other objects ask for 0.
        Runtime::CDynamicObject* entry =
            Registration<K>::Entry(*this, object, refreshTime != nullptr ? 1 : 0);
        if (refreshTime != nullptr)
        {
            entry->AddView(refreshTime, false, kRefreshTimeTypeId);
        }
        ok = AddEntry(fullName, entry);
    }
    // A refused name ends the work here, so no info entries or companions are published under a
    // name that belongs to another object.
    if (ok)
    {
        ok = Registration<K>::Info(*this, name, *object, ids);
    }
    // Ownership is taken before the failure check, so with owned equal to 1 the model has the
    // object even when false is returned, and the caller must not delete it. It also comes before
    // Kind, whose companions refer to the object and are to be released ahead of it.
    if (owned == 1)
    {
        Own(ownedObject);
    }
    if (!ok)
    {
        return false;
    }
    // Skipped for a filtered name, so a timer proxy without an entry is not added to m_proxies.
    if (!filtered)
    {
        entered();
    }
    // Both steps run before the results are combined, so a failed companion does not cost the
    // object its change event.
    const bool kind = Registration<K>::Kind(*this, name, *object, ids);
    const bool changed = Registration<K>::Changed(*this, name, *object, ids);
    return kind && changed;
}

// For objects that need no further bookkeeping: the object itself is what gets owned, and there is
// no refresh time.
template <class K> bool CSkinModel::RegisterPlain(const char* name, K* object, Ids ids, int owned)
{
    return Register(name, object, ids, owned, object, nullptr, [] {});
}

// Takes the same object twice, as the interface K that decides the companions and as the proxy
// type P that m_proxies stores.
template <class K, class P>
bool CSkinModel::RegisterWithProxy(const char* name, K* object, P* proxy, Ids ids, int owned)
{
    const bool registered = RegisterPlain(name, object, ids, owned);
    // The proxy is recorded after the whole registration has succeeded, and not when its own name
    // is filtered out.
    if (registered && !IsFiltered(ids, name != nullptr ? name : ""))
    {
        m_proxies.push_back(proxy);
    }
    return registered;
}

// Here the proxy is the object to own and also the source of the refresh time. It is recorded
// through the callback, which runs before the companions, so a companion that fails later does not
// remove it from m_proxies.
template <class K, class P>
bool CSkinModel::RegisterWithTimerProxy(const char* name, K* object, P* proxy, Ids ids, int owned)
{
    return Register(name, object, ids, owned, proxy, proxy, [this, proxy] { m_proxies.push_back(proxy); });
}

// For wrappers that hold a connection to be cut later: the same object is passed as kind K and as
// IDisconnect.
template <class K>
bool CSkinModel::RegisterWithConnection(const char* name, K* object, Core::IDisconnect* connection, Ids ids,
                                        int owned)
{
    const bool registered = RegisterPlain(name, object, ids, owned);
    // A null connection is tolerated and simply not recorded; the registration itself still
    // counts.
    if (registered && connection != nullptr && !IsFiltered(ids, name != nullptr ? name : ""))
    {
        m_connections.push_back(connection);
    }
    return registered;
}

// Overload resolution prefers this over the ICaptureParam version when the static type is
// CCaptureParam. The same object passed as an ICaptureParam pointer gets a description without
// setters.
bool CSkinModel::RegisterObject(const char* name, Objects::CCaptureParam* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

// Publishes the value as writable, with capture actions and reset, and the description as
// read-only.
bool CSkinModel::RegisterObject(const char* name, ICaptureParam* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

// The object converts to ICaptureParam for the entry and to IDisconnect for the connection list.
bool CSkinModel::RegisterWrapper(const char* name, ParamWrapper* object, Ids ids, int owned)
{
    return RegisterWithConnection<ICaptureParam>(name, object, object, ids, owned);
}

// The explicit ICaptureParam picks the writable companions; deduction would yield the proxy class,
// which matches no kind.
bool CSkinModel::RegisterProxy(const char* name, Proxy<IConstCaptureParam, ICaptureParam>* object, Ids ids,
                               int owned)
{
    return RegisterWithProxy<ICaptureParam>(name, object, object, ids, owned);
}

// Differs from RegisterProxy in that the entry also carries the refresh time view.
bool CSkinModel::RegisterTimerProxy(const char* name, TimerProxy<IConstCaptureParam, ICaptureParam>* object,
                                    Ids ids, int owned)
{
    return RegisterWithTimerProxy<ICaptureParam>(name, object, object, ids, owned);
}

// The read-only counterpart: the same description companions as for ICaptureParam, without capture
// actions and reset.
bool CSkinModel::RegisterObject(const char* name, IConstCaptureParam* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterWrapper(const char* name, ConstParamWrapper* object, Ids ids, int owned)
{
    return RegisterWithConnection<IConstCaptureParam>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, ConstProxy<IConstCaptureParam>* object, Ids ids, int owned)
{
    return RegisterWithProxy<IConstCaptureParam>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name, ConstTimerProxy<IConstCaptureParam>* object, Ids ids,
                                    int owned)
{
    return RegisterWithTimerProxy<IConstCaptureParam>(name, object, object, ids, owned);
}

// Curves get .x_info and .y_info in place of the .info of a parameter.
bool CSkinModel::RegisterObject(const char* name, ICaptureCurve* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, Proxy<IConstCaptureCurve, ICaptureCurve>* object, Ids ids,
                               int owned)
{
    return RegisterWithProxy<ICaptureCurve>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name, TimerProxy<IConstCaptureCurve, ICaptureCurve>* object,
                                    Ids ids, int owned)
{
    return RegisterWithTimerProxy<ICaptureCurve>(name, object, object, ids, owned);
}

// A read-only curve keeps the axis entries and the change event and loses the actions.
bool CSkinModel::RegisterObject(const char* name, IConstCaptureCurve* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterWrapper(const char* name, ConstCurveWrapper* object, Ids ids, int owned)
{
    return RegisterWithConnection<IConstCaptureCurve>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, ConstProxy<IConstCaptureCurve>* object, Ids ids, int owned)
{
    return RegisterWithProxy<IConstCaptureCurve>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name, ConstTimerProxy<IConstCaptureCurve>* object, Ids ids,
                                    int owned)
{
    return RegisterWithTimerProxy<IConstCaptureCurve>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterObject(const char* name, ICaptureString* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterWrapper(const char* name, StringWrapper* object, Ids ids, int owned)
{
    return RegisterWithConnection<ICaptureString>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, Proxy<IConstCaptureString, ICaptureString>* object, Ids ids,
                               int owned)
{
    return RegisterWithProxy<ICaptureString>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name, TimerProxy<IConstCaptureString, ICaptureString>* object,
                                    Ids ids, int owned)
{
    return RegisterWithTimerProxy<ICaptureString>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterObject(const char* name, IConstCaptureString* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterWrapper(const char* name, ConstStringWrapper* object, Ids ids, int owned)
{
    return RegisterWithConnection<IConstCaptureString>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, ConstProxy<IConstCaptureString>* object, Ids ids, int owned)
{
    return RegisterWithProxy<IConstCaptureString>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name, ConstTimerProxy<IConstCaptureString>* object, Ids ids,
                                    int owned)
{
    return RegisterWithTimerProxy<IConstCaptureString>(name, object, object, ids, owned);
}

// Surfaces add .z_info to the two axes a curve has.
bool CSkinModel::RegisterObject(const char* name, ICaptureSurface* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, Proxy<IConstCaptureSurface, ICaptureSurface>* object,
                               Ids ids, int owned)
{
    return RegisterWithProxy<ICaptureSurface>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name,
                                    TimerProxy<IConstCaptureSurface, ICaptureSurface>* object, Ids ids,
                                    int owned)
{
    return RegisterWithTimerProxy<ICaptureSurface>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterObject(const char* name, IConstCaptureSurface* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterWrapper(const char* name, ConstSurfaceWrapper* object, Ids ids, int owned)
{
    return RegisterWithConnection<IConstCaptureSurface>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, ConstProxy<IConstCaptureSurface>* object, Ids ids, int owned)
{
    return RegisterWithProxy<IConstCaptureSurface>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name, ConstTimerProxy<IConstCaptureSurface>* object, Ids ids,
                                    int owned)
{
    return RegisterWithTimerProxy<IConstCaptureSurface>(name, object, object, ids, owned);
}

// Custom properties match none of the value kinds, so besides the entry and its event they get the
// capturing state, metadata, capture actions and reset.
bool CSkinModel::RegisterObject(const char* name, ICaptureCustomProperty* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name,
                               Proxy<IConstCaptureCustomProperty, ICaptureCustomProperty>* object, Ids ids,
                               int owned)
{
    return RegisterWithProxy<ICaptureCustomProperty>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name,
                                    TimerProxy<IConstCaptureCustomProperty, ICaptureCustomProperty>* object,
                                    Ids ids, int owned)
{
    return RegisterWithTimerProxy<ICaptureCustomProperty>(name, object, object, ids, owned);
}

// Without the writable interface the capture actions and the reset fall away.
bool CSkinModel::RegisterObject(const char* name, IConstCaptureCustomProperty* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, ConstProxy<IConstCaptureCustomProperty>* object, Ids ids,
                               int owned)
{
    return RegisterWithProxy<IConstCaptureCustomProperty>(name, object, object, ids, owned);
}

bool CSkinModel::RegisterTimerProxy(const char* name, ConstTimerProxy<IConstCaptureCustomProperty>* object,
                                    Ids ids, int owned)
{
    return RegisterWithTimerProxy<IConstCaptureCustomProperty>(name, object, object, ids, owned);
}

// An action gets .running, .name and metadata through ExposeActionState.
bool CSkinModel::RegisterObject(const char* name, Objects::IConstAction* object, Ids ids, int owned)
{
    return RegisterPlain(name, object, ids, owned);
}

bool CSkinModel::RegisterProxy(const char* name, Objects::IConstActionProxy* object, Ids ids, int owned)
{
    return RegisterWithProxy<Objects::IConstAction>(name, object, object, ids, owned);
}

// Named as IConstAction, so that the wrapper is handled as an action and not as a capture.
bool CSkinModel::RegisterWrapper(const char* name, Objects::IConstActionWrapper* object, Ids ids, int owned)
{
    return RegisterWithConnection<Objects::IConstAction>(name, object, object, ids, owned);
}

// K is deduced here because the static type is already the kind. A collection gets its entry and
// no companions.
bool CSkinModel::RegisterWrapper(const char* name, IConstCollection* object, Ids ids, int owned)
{
    return RegisterWithConnection(name, object, object, ids, owned);
}

// The entry carries the read-only and the writable view, so CollectionChangeEvent can find the
// event on it.
bool CSkinModel::RegisterWrapper(const char* name, ICollection* object, Ids ids, int owned)
{
    return RegisterWithConnection(name, object, object, ids, owned);
}

// A writable group is handled as a capture: capturing state, metadata, capture actions, reset and
// change event.
bool CSkinModel::RegisterWrapper(const char* name, IObjectsGroup* object, Ids ids, int owned)
{
    return RegisterWithConnection(name, object, object, ids, owned);
}

// Gets the same as the writable group except for the actions and the reset.
bool CSkinModel::RegisterWrapper(const char* name, IConstObjectsGroup* object, Ids ids, int owned)
{
    return RegisterWithConnection(name, object, object, ids, owned);
}

// Enters the event alone, with no companions. The owned flag goes to the entry and not through
// Own, so releasing the event is left to the entry.
bool CSkinModel::RegisterEventProvider(const char* name, Core::IEventProvider* event, Ids, bool owned)
{
    return m_objects.Add(name,
                         new TSingleViewEntry<Core::IEventProvider>(
                             event, owned, Runtime::TTypeIdentity<Core::IEventProvider>::Id),
                         true);
}

// A filtered name counts as success and leaves the right side of || unevaluated, so nothing is
// created for it.
bool CSkinModel::ExposeParamInfo(const char* name, IConstCaptureParam& param, Ids ids)
{
    const CCompanionName fullName(name, ".info");
    return IsFiltered(ids, fullName.c_str()) || AddParamInfoEntry(fullName.c_str(), param.GetInfo());
}

// Stops at the first axis that is refused, unlike the description companions, which are all
// attempted. An .x_info entry that went in stays in when .y_info fails.
bool CSkinModel::ExposeCurveAxes(const char* name, IConstCaptureCurve& curve, Ids ids)
{
    const CCompanionName xName(name, ".x_info");
    if (!IsFiltered(ids, xName.c_str()) && !AddParamInfoEntry(xName.c_str(), curve.GetInfo().GetXInfo()))
    {
        return false;
    }
    const CCompanionName yName(name, ".y_info");
    return IsFiltered(ids, yName.c_str()) || AddParamInfoEntry(yName.c_str(), curve.GetInfo().GetYInfo());
}

// A filtered axis is passed over and the next one is still tried; a refused one ends the method.
bool CSkinModel::ExposeSurfaceAxes(const char* name, IConstCaptureSurface& surface, Ids ids)
{
    const Objects::IConstSurfaceInfo& info = surface.GetInfo();
    const CCompanionName xName(name, ".x_info");
    if (!IsFiltered(ids, xName.c_str()) && !AddParamInfoEntry(xName.c_str(), info.GetXInfo()))
    {
        return false;
    }
    const CCompanionName yName(name, ".y_info");
    if (!IsFiltered(ids, yName.c_str()) && !AddParamInfoEntry(yName.c_str(), info.GetYInfo()))
    {
        return false;
    }
    const CCompanionName zName(name, ".z_info");
    return IsFiltered(ids, zName.c_str()) || AddParamInfoEntry(zName.c_str(), info.GetZInfo());
}

// The entry points at the description without owning it, so the object that holds the description
// has to outlive the entry.
bool CSkinModel::AddParamInfoEntry(const char* fullName, const Objects::IConstParamInfo& info)
{
    return AddEntry(fullName,
                    new TSingleViewEntry<const Objects::IConstParamInfo>(&info, false, kParamInfoTypeId));
}

// Adds the actions to a read-only part that has already been published; readOnlyPart is its result
// and affects just the return value.
template <class K>
bool CSkinModel::ExposeWritableCapture(const char* name, K& object, bool readOnlyPart, Ids ids)
{
    const bool actions = ExposeCaptureActions(name, object, ids);
    const bool reset = ExposeResetCommand(name, object, ids);
    return readOnlyPart && actions && reset;
}

// The command is created after the filter check, so a filtered name allocates nothing. T is the
// interface the command resets through, not the class of the object.
template <class T> bool CSkinModel::ExposeResetCommand(const char* name, T& object, Ids ids)
{
    const CCompanionName fullName(name, ".ResetValue");
    if (IsFiltered(ids, fullName.c_str()))
    {
        return true;
    }
    return RegisterActionCompanion(fullName.c_str(), new TResetCommand<T>(&object), "Reset",
                                   "Reset To Default Value");
}

// Registers one object per metadata key under <name>.meta.<key>, so the key skew on gain becomes
// gain.meta.skew. Since these are full registrations, an object whose description has metadata in
// turn leads back here with a longer name.
bool CSkinModel::ExposeMetadata(const char* name, const Runtime::IClonableNamedObjectsFactory* metadata,
                                Ids ids)
{
    if (metadata == nullptr)
    {
        return true;
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> keys(metadata->GetNames());
    // No metadata and no list of names both mean that there is nothing to publish, which is a
    // success.
    if (keys == nullptr)
    {
        return true;
    }
    bool result = true;
    // One clone of the factory, made when the first object is created and shared by the owners of
    // the objects. Without any created object no clone is made.
    std::shared_ptr<const Runtime::IClonableNamedObjectsFactory> maker;
    for (keys->Reset(); !keys->IsDone(); keys->Next())
    {
        const char* key = keys->GetValue();
        const std::string fullName = std::string(name) + ".meta." + key;
        // Here a filtered key skips its companions too, unlike in Register, because the object is
        // not even created.
        if (IsFiltered(ids, fullName.c_str()))
        {
            continue;
        }
        // Tries to create the key as one kind. The argument is a null pointer that serves to carry
        // the type K and is not dereferenced.
        const auto make = [&](auto* kind) -> bool
        {
            using K = std::remove_pointer_t<decltype(kind)>;
            auto* created = static_cast<K*>(metadata->Create(key, Runtime::TTypeIdentity<K>::Id, m_invoker));
            // Null means that the key does not come as this kind, so the chain below goes on to
            // the next one.
            if (created == nullptr)
            {
                return false;
            }
            // Owned before its companions are made, as an object registered
            // with ownership is, so that they go first.
            if (maker == nullptr)
            {
                maker.reset(metadata->Clone());
            }
            AddOwnedObject(new TMetadataObjectOwner<K>(created, maker));
            // The 0 leaves ownership with the TMetadataObjectOwner added above; with 1 the object
            // would be owned twice.
            result = RegisterObject(fullName.c_str(), created, ids, 0) && result;
            // True says that the object was created, even when its registration failed. That
            // failure is kept in result, and the key is not tried as another kind.
            return true;
        };
        // The chain stops at the first kind that can be created. Each writable kind stands before
        // its read-only one, so a key that offers both is registered as writable. A key that fits
        // none of them is passed over without making the result false.
        make(static_cast<ICaptureParam*>(nullptr)) || make(static_cast<IConstCaptureParam*>(nullptr)) ||
            make(static_cast<ICaptureString*>(nullptr)) || make(static_cast<IConstCaptureString*>(nullptr)) ||
            make(static_cast<ICaptureCurve*>(nullptr)) || make(static_cast<IConstCaptureCurve*>(nullptr)) ||
            make(static_cast<ICaptureSurface*>(nullptr)) ||
            make(static_cast<IConstCaptureSurface*>(nullptr)) ||
            make(static_cast<ICaptureCustomProperty*>(nullptr)) ||
            make(static_cast<IConstCaptureCustomProperty*>(nullptr));
    }
    return result;
}
} // namespace Orvik::AppEngine

namespace Orvik::AppEngine
{
// The model parameter's reset, made while its description is published.
template bool CSkinModel::ExposeResetCommand<DataModel::ICaptureParam>(const char*, DataModel::ICaptureParam&,
                                                                       Ids);
} // namespace Orvik::AppEngine
