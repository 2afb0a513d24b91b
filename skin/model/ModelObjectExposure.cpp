/*
 * Brings the objects of one skin model into another, either by adding the same objects unowned to
 * the target's dictionary or by registering a thread proxy for each. Walks over a source's
 * dictionary go through ForEachEntry; the import and proxy paths build the target name with
 * Dotted, test it against the exposure sets and combine the results of the adds. The paths for a
 * model on another thread first add an entry for the model itself, then hand its objects to
 * ProxyObject. The remaining functions build a model from a file, attach listeners to metadata
 * values and take names out of a target again.
 */
#include "skin/model/ModelObjectExposure.h"

#include "skin/model/CSkinModelFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IConstObjectInfo.h"
#include "datamodel/core/IValueChangedEventProvider.h"
#include "datamodel/objects/IConstAction.h"
#include "datamodel/proxies/CConstActionMTProxy.h"
#include "datamodel/proxies/CNamedObjectsMTProxyFactory.h"
#include "datamodel/proxies/CaptureObjectMTProxies.h"
#include "datamodel/serialization/IValueSerialize.h"
#include "foundation/core/TOwnership.h"
#include "foundation/coreutilities/CCallbackHelper.h"
#include "foundation/coreutilities/TDestroyAdapter.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
// Prefix "Main" and name "Gain" give "Main.Gain"; a null or empty prefix gives "Gain" without a
// leading dot. The name itself must not be null.
std::string Dotted(const char* prefix, const char* name)
{
    std::string result = prefix != nullptr ? prefix : "";
    if (!result.empty())
    {
        result += ".";
    }
    return result + name;
}

// Callers pass the name in the form the target will store, so a set is asked about "Main.Gain",
// not about "Gain".
bool Admits(const ISkinModelExposure* exposure, const std::string& name)
{
    return exposure == nullptr || exposure->IsExposed(name.c_str());
}

// Pairs names with objects purely by position, so both iterators must enumerate the dictionary in
// the same order. They stay open while visit runs, so a visitor should not change the dictionary
// being walked. The object handed to visit may be null.
template <class Visit>
void ForEachEntry(const Runtime::IConstDynamicObjectsDictionary& dictionary, Visit visit)
{
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(dictionary.GetObjects());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(dictionary.GetNames());
    for (objects->Reset(), names->Reset(); !objects->IsDone() && !names->IsDone();
         objects->Next(), names->Next())
    {
        visit(names->GetValue(), objects->GetValue());
    }
}

// The cast from the untyped result is right only because the id asked for belongs to the same I. A
// null result means the object does not offer that interface, which is what the branches of
// ProxyObject test.
template <class I> I* Ask(Runtime::IDynamicObject& object)
{
    return static_cast<I*>(object.GetInterface(Runtime::TTypeIdentity<I>::Id));
}

// The proxy of the first kind the object offers, writable kinds first; false
// in proxied when it offers none.
bool ProxyObject(ISkinModel& target, const std::string& name, Runtime::IDynamicObject& object,
                 System::IThreadInvoker* sourceInvoker, const ISkinModelExposure* exposure, bool& proxied)
{
    using namespace DataModel;
    // Each proxy gets both invokers, the target's first and the source's second; swapping them
    // would exchange the two threads' roles.
    System::IThreadInvoker* targetInvoker = target.GetThreadInvoker();
    const char* n = name.c_str();
    // Set up front so that each early return below reports a proxied object; only falling through
    // all the branches resets it.
    proxied = true;
    // The order of the branches decides the result. An object offering both the writable and the
    // const surface must meet the writable test first, or it would become read-only in the target;
    // one offering several kinds gets a proxy for the first match alone.
    if (auto* surface = Ask<ICaptureSurface>(object))
    {
        return target.RegisterProxy(n, new CCaptureSurfaceMTProxy(surface, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    if (auto* surface = Ask<IConstCaptureSurface>(object))
    {
        return target.RegisterProxy(n, new CConstCaptureSurfaceMTProxy(surface, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    if (auto* curve = Ask<ICaptureCurve>(object))
    {
        return target.RegisterProxy(n, new CCaptureCurveMTProxy(curve, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    if (auto* curve = Ask<IConstCaptureCurve>(object))
    {
        return target.RegisterProxy(n, new CConstCaptureCurveMTProxy(curve, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    if (auto* property = Ask<ICaptureCustomProperty>(object))
    {
        return target.RegisterProxy(
            n, new CCaptureCustomPropertyMTProxy(property, targetInvoker, sourceInvoker), exposure, 1);
    }
    if (auto* property = Ask<IConstCaptureCustomProperty>(object))
    {
        return target.RegisterProxy(
            n, new CConstCaptureCustomPropertyMTProxy(property, targetInvoker, sourceInvoker), exposure, 1);
    }
    // Actions have a single branch, through the const interface. The cast passes the proxy to
    // RegisterProxy as IConstActionProxy instead of as its concrete class, unlike the other
    // branches.
    if (auto* action = Ask<Objects::IConstAction>(object))
    {
        return target.RegisterProxy(n,
                                    static_cast<Objects::IConstActionProxy*>(new Objects::CConstActionMTProxy(
                                        action, targetInvoker, sourceInvoker)),
                                    exposure, 1);
    }
    if (auto* param = Ask<ICaptureParam>(object))
    {
        return target.RegisterProxy(n, new CCaptureParamMTProxy(param, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    if (auto* param = Ask<IConstCaptureParam>(object))
    {
        return target.RegisterProxy(n, new CConstCaptureParamMTProxy(param, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    if (auto* string = Ask<ICaptureString>(object))
    {
        return target.RegisterProxy(n, new CCaptureStringMTProxy(string, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    if (auto* string = Ask<IConstCaptureString>(object))
    {
        return target.RegisterProxy(n, new CConstCaptureStringMTProxy(string, targetInvoker, sourceInvoker),
                                    exposure, 1);
    }
    // An object of another kind is no failure: the result stays true, so one such entry does not
    // spoil the combined result of ExposeObjectsWithThreadProxies.
    proxied = false;
    return true;
}

// A source without a name, or with one the set refuses, gets no entry and still counts as success.
// Its objects are judged separately by their own names.
bool AddModelObject(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* exposure)
{
    const std::string name = source.GetName();
    if (name.empty() || !Admits(exposure, name))
    {
        return true;
    }
    auto* entry = new Runtime::CDynamicObject(2);
    // The factory is created here and owned by the entry; it hands out proxies over the full
    // objects dictionary, not just the exposed objects.
    entry->AddInterface(new Core::TOwnership<Runtime::INamedObjectsFactory>(
                            new DataModel::Objects::CNamedObjectsMTProxyFactory(source.GetObjectsDictionary(),
                                                                                source.GetThreadInvoker()),
                            true),
                        Runtime::TTypeIdentity<Runtime::INamedObjectsFactory>::Id);
    // The source is only borrowed, so it must outlive this entry. This interface yields the model
    // itself and not a proxy, so its users have to mind the source's thread.
    entry->AddInterface(new Core::TOwnership<ISkinModel>(&source, false),
                        Runtime::TTypeIdentity<ISkinModel>::Id);
    return target.GetObjectsDictionary()->Add(name.c_str(), entry, true);
}
} // namespace

// The target ends up holding the very objects of the source, without proxies, so the source must
// keep them alive as long as the target's entries are used.
bool ImportPublicObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* exposure)
{
    bool result = true;
    IAppObjectsDictionary* objects = target.GetObjectsDictionary();
    ForEachEntry(*source.GetExposedObjectsDictionary(),
                 [&](const char* name, Runtime::IDynamicObject* object)
                 {
                     const std::string dotted = Dotted(source.GetName(), name);
                     if (Admits(exposure, dotted))
                     {
                         // Add stands left of the && so that it runs even after an earlier
                         // failure. With three entries of which the second fails, the third is
                         // still added and the result is false.
                         result = objects->Add(dotted.c_str(), object, false) && result;
                     }
                 });
    return result;
}

bool ExposeModelWithThreadProxies(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* exposure)
{
    // Kept in a variable so that the objects are still exposed when adding the model entry failed;
    // the two results are joined only at the end.
    const bool added = AddModelObject(target, source, exposure);
    return ExposeObjectsWithThreadProxies(target, source.GetName(), source.GetThreadInvoker(),
                                          *source.GetExposedObjectsDictionary(), exposure) &&
           added;
}

// Differs from ExposeModelWithThreadProxies only in walking the full objects dictionary, which
// leaves the exposure set as the one filter on what the target sees.
bool PublishModelWithThreadProxies(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* exposure)
{
    const bool added = AddModelObject(target, source, exposure);
    return ExposeObjectsWithThreadProxies(target, source.GetName(), source.GetThreadInvoker(),
                                          *source.GetObjectsDictionary(), exposure) &&
           added;
}

bool ExposeObjectsWithThreadProxies(ISkinModel& target, const char* prefix,
                                    System::IThreadInvoker* sourceInvoker,
                                    const Runtime::IConstDynamicObjectsDictionary& objects,
                                    const ISkinModelExposure* exposure)
{
    bool result = true;
    ForEachEntry(objects,
                 [&](const char* name, Runtime::IDynamicObject* object)
                 {
                     const std::string dotted = Dotted(prefix, name);
                     bool proxied = false;
                     // Null entries are skipped here because ProxyObject takes the object by
                     // reference.
                     if (object != nullptr && Admits(exposure, dotted))
                     {
                         result =
                             ProxyObject(target, dotted, *object, sourceInvoker, exposure, proxied) && result;
                     }
                 });
    return result;
}

bool ImportModelObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* include,
                        const ISkinModelExposure* exclude)
{
    bool result = true;
    IAppObjectsDictionary* objects = target.GetObjectsDictionary();
    ForEachEntry(*source.GetObjectsDictionary(),
                 [&](const char* name, Runtime::IDynamicObject* object)
                 {
                     const std::string dotted = Dotted(source.GetName(), name);
                     // The exclude set cannot go through Admits, where null admits every name: a
                     // null exclude set would then shut out everything. With "Main.Gain" and
                     // "Main.Mix" included and "Main.Mix" excluded, only "Main.Gain" is imported.
                     if ((include == nullptr || include->IsExposed(dotted.c_str())) &&
                         (exclude == nullptr || !exclude->IsExposed(dotted.c_str())))
                     {
                         result = objects->Add(dotted.c_str(), object, false) && result;
                     }
                 });
    return result;
}

bool BuildModelFromFile(const char* path, ISkinModel& model, Core::IMessageLog* log,
                        const std::function<void(ICustomAppModel&, const char*)>& hook)
{
    // The factory keeps the parser's address, so the parser is declared first and destroyed last.
    // Both end with this call, so the hook must not keep the factory it is given.
    CSkinParser parser(log);
    CSkinModelFactory factory(log, &parser, &model, nullptr);
    if (hook)
    {
        hook(factory, path);
    }
    return factory.ParseModelFile(path, true);
}

void ConnectMetadataListeners(ISkinModel& model, const DataModel::IConstObjectInfo& info,
                              Core::ICommand* first, Core::ICommand* second)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetaData();
    if (metadata == nullptr || (first == nullptr && second == nullptr))
    {
        return;
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata->GetNames());
    if (names == nullptr)
    {
        return;
    }
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        const char* name = names->GetValue();
        const char* valueId = Runtime::TTypeIdentity<Serialization::IValueSerialize>::Id;
        // This value is only a probe and is destroyed at once. A name that cannot be created as a
        // serializable value is passed over entirely, nested information included.
        void* value = metadata->Create(name, valueId, model.GetThreadInvoker());
        if (value == nullptr)
        {
            continue;
        }
        metadata->DestroyObject(value, valueId);
        const char* eventId = Runtime::TTypeIdentity<Core::IValueChangedEventProvider>::Id;
        if (auto* events = static_cast<Core::IValueChangedEventProvider*>(
                metadata->Create(name, eventId, model.GetThreadInvoker())))
        {
            // The model adopts the event source as well as the subscriptions made on it, since a
            // subscription needs its source alive after this function returns.
            model.AddOwnedObject(
                new CoreUtilities::TDestroyAdapter<Core::IValueChangedEventProvider>(events));
            // Each listener gets its own subscription; the same command passed as both first and
            // second is subscribed twice and so runs twice per change.
            for (Core::ICommand* listener : {first, second})
            {
                if (listener != nullptr)
                {
                    model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<CoreUtilities::CCallbackHelper>(
                        new CoreUtilities::CCallbackHelper(events->GetValueChangedEvent(), listener)));
                }
            }
        }
        const char* infoId = Runtime::TTypeIdentity<DataModel::IConstObjectInfo>::Id;
        // The nested information is needed only during the recursion and goes back to the metadata
        // that created it, under the same id. The recursion ends at information without metadata
        // or without names.
        if (auto* nested = static_cast<DataModel::IConstObjectInfo*>(metadata->Create(name, infoId, nullptr)))
        {
            ConnectMetadataListeners(model, *nested, first, second);
            metadata->DestroyObject(nested, infoId);
        }
    }
}

// The names are used as they stand in the source's dictionary, with no model name put in front.
void WithdrawModelObjects(ISkinModel& target, ISkinModel& source)
{
    // Copied first, so that removals start only after the walk has ended and do not depend on name
    // pointers the dictionary handed out.
    std::vector<std::string> names;
    ForEachEntry(*source.GetObjectsDictionary(),
                 [&](const char* name, Runtime::IDynamicObject*) { names.emplace_back(name); });
    for (const std::string& name : names)
    {
        target.RemoveObject(name.c_str());
    }
}
} // namespace Orvik::AppEngine
