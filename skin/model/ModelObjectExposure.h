#pragma once

#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <functional>

namespace Orvik::Core
{
class ICommand;
class IMessageLog;
} // namespace Orvik::Core

namespace Orvik::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::DataModel
{
class IConstObjectInfo;
}

namespace Orvik::AppEngine
{
class ICustomAppModel;
class ISkinModel;
class ISkinModelExposure;

// How one model takes in the objects of another. Names are dotted: the
// offering model's name (or the prefix), ".", the identifier; the bare
// identifier when the name is empty. A null exposure set admits every name.
// Each import returns the AND of its adds; a failed add stops nothing.

// Every public (script-exposed) object of the source, not owned.
bool ImportPublicObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* exposure);
// A model living on another thread: under its name (when not empty and
// admitted) a model object holding a proxy factory over its objects and the
// model itself, then a thread proxy of each of its public objects.
bool ExposeModelWithThreadProxies(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* exposure);
// The same with every object of the source's objects dictionary: how worker
// models are published.
bool PublishModelWithThreadProxies(ISkinModel& target, ISkinModel& source,
                                   const ISkinModelExposure* exposure);
// A thread proxy of each admitted object, owned by the target; writable
// objects get writable proxies; objects of other kinds are skipped.
bool ExposeObjectsWithThreadProxies(ISkinModel& target, const char* prefix,
                                    System::IThreadInvoker* sourceInvoker,
                                    const Runtime::IConstDynamicObjectsDictionary& objects,
                                    const ISkinModelExposure* exposure);
// Every object of the source's dictionary, not owned, that the include set
// admits and the exclude set does not (null sets: no condition).
bool ImportModelObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* include,
                        const ISkinModelExposure* exclude);
// Parses and builds a model file into the model without a user interface;
// the hook (may be empty) sees the factory before the parse. True when the
// file was parsed.
bool BuildModelFromFile(const char* path, ISkinModel& model, Core::IMessageLog* log,
                        const std::function<void(ICustomAppModel&, const char*)>& hook);
// Subscribes the listeners (each may be null) to the value-changed events of
// the information's metadata values, nested metadata included; the model
// adopts the subscriptions and ends them when it deletes its owned objects.
void ConnectMetadataListeners(ISkinModel& model, const DataModel::IConstObjectInfo& info,
                              Core::ICommand* first, Core::ICommand* second);
// Removes each name of the source's dictionary from the target.
void WithdrawModelObjects(ISkinModel& target, ISkinModel& source);
} // namespace Orvik::AppEngine

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<INamedObjectsFactory>
{
    static constexpr const char* Name = "INamedObjectsFactory";
    static constexpr const char* Id = "{DAAB4E88-C323-49DE-A272-A0BB8AD91134}";
};
} // namespace Orvik::Runtime
