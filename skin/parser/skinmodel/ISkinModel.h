#pragma once

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/IEnable.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/ISerializable.h"

namespace Orvik::Core
{
class ICapture;
class IDestroy;
class IDisconnect;
class IEventProvider;
class IMessageLog;
} // namespace Orvik::Core

namespace Orvik::Runtime
{
class IClonableNamedObjectsFactory;
class IDynamicObject;
} // namespace Orvik::Runtime

namespace Orvik::System
{
class CAllowedFolders;
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvik::System

namespace Orvik::DataModel
{
class ICollection;
class IConstCollection;
class IConstObjectsGroup;
class IDisconnectAndPause;
class IObjectsGroup;
template <class IConstCaptureObject> class TIConstCaptureObjectProxy;
template <class IConstCaptureObject> class TIConstCaptureObjectTimerProxy;
template <class IConstCaptureObject, class ICaptureObject> class TICaptureObjectProxy;
template <class IConstCaptureObject, class ICaptureObject> class TICaptureObjectTimerProxy;
template <class V, class IConstInfo> class TIConstCaptureObjectWrapper;
template <class V, class IConstInfo> class TICaptureObjectWrapper;
} // namespace Orvik::DataModel

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::DataModel::Objects
{
class CCaptureParam;
class ICustomPropertyInitFactory;
class IConstActionProxy;
class IConstActionWrapper;
class ICustomPropertyCallbackFactory;
} // namespace Orvik::DataModel::Objects

namespace Orvik::AppEngine
{
class IAppObjectsDictionary;
class IAppScriptEngine;
class IAppScriptEngineFactory;
class CModelState;
class IConstAppObjectsDictionary;
class ISkinModelExposure;
struct CScriptEngineOptions;

// The object model of one loaded skin or model file: every model object under
// its identifier, the persistent and the exposed objects, the links,
// connections and proxies to drive, the objects owned without a name, the
// identifier sets the factory fills and the model's script engine. It is
// enabled and disabled as a whole and saved and restored as a state.
//
// Registrations enter an object (wrapped in a dynamic object) under its name
// and publish its companions (name + "." + suffix) that the referenced ids
// admit; a null set admits everything. With owned 1 the model deletes the
// object when cleared completely, whatever the registration's result. They
// return false when any entry could not be added (the name was taken); nothing
// is rolled back.
class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
{
public:
    template <class IConst, class I> using Proxy = DataModel::TICaptureObjectProxy<IConst, I>;
    template <class IConst, class I> using TimerProxy = DataModel::TICaptureObjectTimerProxy<IConst, I>;
    template <class IConst> using ConstProxy = DataModel::TIConstCaptureObjectProxy<IConst>;
    template <class IConst> using ConstTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<IConst>;
    using ParamWrapper = DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>;
    using ConstParamWrapper =
        DataModel::TIConstCaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>;
    using ConstCurveWrapper =
        DataModel::TIConstCaptureObjectWrapper<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
    using StringWrapper =
        DataModel::TICaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>;
    using ConstStringWrapper =
        DataModel::TIConstCaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>;
    using ConstSurfaceWrapper = DataModel::TIConstCaptureObjectWrapper<const Math::IBinaryFunction&,
                                                                       DataModel::Objects::IConstSurfaceInfo>;
    using Ids = const ISkinModelExposure*;

    // "" when the model has no name; null empties it.
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual System::ITimerProvider* GetTimerProvider() const = 0;
    virtual System::IThreadInvoker* GetThreadInvoker() const = 0;
    // The factory of custom-property values (may be null), for the custom
    // properties built into the model and for collection items.
    virtual DataModel::Objects::ICustomPropertyCallbackFactory* GetPropertyValueFactory() const = 0;
    virtual DataModel::Objects::ICustomPropertyCallbackFactory*
    SetPropertyValueFactory(DataModel::Objects::ICustomPropertyCallbackFactory* factory) = 0;
    // The factory of the initializers of custom-property values that the
    // model's states are made with (may be null, the default).
    virtual DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const = 0;
    virtual DataModel::Objects::ICustomPropertyInitFactory*
    SetCustomPropertyInitFactory(DataModel::Objects::ICustomPropertyInitFactory* factory) = 0;
    // Replaces the factory; an engine that exists already stays.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) = 0;
    // Options for an engine made later; an engine that exists keeps its own.
    virtual void SetScriptEngineOptions(const CScriptEngineOptions& options) = 0;
    // The engine, made on first demand; null without a factory or when the
    // factory fails (a later call tries again).
    virtual IAppScriptEngine* GetScriptEngine() = 0;
    // The engine if it exists; never makes one.
    virtual IAppScriptEngine* FindScriptEngine() const = 0;
    // Fills the state from the persistent objects for the context (may be
    // null); partial marks a state that holds only part of the values.
    virtual bool StoreState(CModelState& state, const Containers::IConstNamedAttributes* context,
                            bool partial) = 0;
    // Applies the state to the persistent objects while the model is
    // disabled; the model comes back in the enabled state it had.
    virtual void LoadState(const CModelState& state) = 0;
    // The folders that model files and actions of the model may read and
    // write; empty until the owner sets them.
    virtual void SetAllowedFolders(const System::CAllowedFolders& folders) = 0;
    virtual const System::CAllowedFolders& GetAllowedFolders() const = 0;
    // Whether actions of the model may open windows, dialogs and message
    // boxes (true by default); a model off the GUI thread allows none, and
    // its actions report to the action log instead.
    virtual void SetUserInterfaceAllowed(bool allowed) = 0;
    virtual bool IsUserInterfaceAllowed() const = 0;
    // The log, not owned, that the model's actions report to while they run
    // on the model's thread; null (the default) for none.
    virtual void SetActionLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetActionLog() const = 0;
    // The capture, not owned, of the user's gestures on the model's user
    // interface, which actions open around work they do for the user as one
    // gesture; null (the default) for none.
    virtual void SetUserCapture(Core::ICapture* capture) = 0;
    virtual Core::ICapture* GetUserCapture() const = 0;

    virtual bool RegisterObject(const char* name, DataModel::Objects::CCaptureParam* object, Ids ids,
                                int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::ICaptureParam* object, Ids ids, int owned) = 0;
    virtual bool RegisterWrapper(const char* name, ParamWrapper* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name,
                               Proxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>* object,
                               Ids ids, int owned) = 0;
    virtual bool
    RegisterTimerProxy(const char* name,
                       TimerProxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>* object, Ids ids,
                       int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::IConstCaptureParam* object, Ids ids,
                                int owned) = 0;
    virtual bool RegisterWrapper(const char* name, ConstParamWrapper* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureParam>* object, Ids ids,
                               int owned) = 0;
    virtual bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureParam>* object,
                                    Ids ids, int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::ICaptureCurve* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name,
                               Proxy<DataModel::IConstCaptureCurve, DataModel::ICaptureCurve>* object,
                               Ids ids, int owned) = 0;
    virtual bool
    RegisterTimerProxy(const char* name,
                       TimerProxy<DataModel::IConstCaptureCurve, DataModel::ICaptureCurve>* object, Ids ids,
                       int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::IConstCaptureCurve* object, Ids ids,
                                int owned) = 0;
    virtual bool RegisterWrapper(const char* name, ConstCurveWrapper* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureCurve>* object, Ids ids,
                               int owned) = 0;
    virtual bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureCurve>* object,
                                    Ids ids, int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::ICaptureString* object, Ids ids, int owned) = 0;
    virtual bool RegisterWrapper(const char* name, StringWrapper* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name,
                               Proxy<DataModel::IConstCaptureString, DataModel::ICaptureString>* object,
                               Ids ids, int owned) = 0;
    virtual bool
    RegisterTimerProxy(const char* name,
                       TimerProxy<DataModel::IConstCaptureString, DataModel::ICaptureString>* object, Ids ids,
                       int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::IConstCaptureString* object, Ids ids,
                                int owned) = 0;
    virtual bool RegisterWrapper(const char* name, ConstStringWrapper* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureString>* object, Ids ids,
                               int owned) = 0;
    virtual bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureString>* object,
                                    Ids ids, int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::ICaptureSurface* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name,
                               Proxy<DataModel::IConstCaptureSurface, DataModel::ICaptureSurface>* object,
                               Ids ids, int owned) = 0;
    virtual bool
    RegisterTimerProxy(const char* name,
                       TimerProxy<DataModel::IConstCaptureSurface, DataModel::ICaptureSurface>* object,
                       Ids ids, int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::IConstCaptureSurface* object, Ids ids,
                                int owned) = 0;
    virtual bool RegisterWrapper(const char* name, ConstSurfaceWrapper* object, Ids ids, int owned) = 0;
    virtual bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureSurface>* object, Ids ids,
                               int owned) = 0;
    virtual bool RegisterTimerProxy(const char* name,
                                    ConstTimerProxy<DataModel::IConstCaptureSurface>* object, Ids ids,
                                    int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::ICaptureCustomProperty* object, Ids ids,
                                int owned) = 0;
    virtual bool
    RegisterProxy(const char* name,
                  Proxy<DataModel::IConstCaptureCustomProperty, DataModel::ICaptureCustomProperty>* object,
                  Ids ids, int owned) = 0;
    virtual bool RegisterTimerProxy(
        const char* name,
        TimerProxy<DataModel::IConstCaptureCustomProperty, DataModel::ICaptureCustomProperty>* object,
        Ids ids, int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::IConstCaptureCustomProperty* object, Ids ids,
                                int owned) = 0;
    virtual bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureCustomProperty>* object,
                               Ids ids, int owned) = 0;
    virtual bool RegisterTimerProxy(const char* name,
                                    ConstTimerProxy<DataModel::IConstCaptureCustomProperty>* object, Ids ids,
                                    int owned) = 0;
    virtual bool RegisterObject(const char* name, DataModel::Objects::IConstAction* object, Ids ids,
                                int owned) = 0;
    virtual bool RegisterProxy(const char* name, DataModel::Objects::IConstActionProxy* object, Ids ids,
                               int owned) = 0;
    virtual bool RegisterWrapper(const char* name, DataModel::Objects::IConstActionWrapper* object, Ids ids,
                                 int owned) = 0;
    virtual bool RegisterWrapper(const char* name, DataModel::IConstCollection* object, Ids ids,
                                 int owned) = 0;
    virtual bool RegisterWrapper(const char* name, DataModel::ICollection* object, Ids ids, int owned) = 0;
    // Enters an object that answers only IEventProvider; the ids are not
    // consulted (the caller did).
    virtual bool RegisterEventProvider(const char* name, Core::IEventProvider* event, Ids ids,
                                       bool owned) = 0;
    virtual bool RegisterWrapper(const char* name, DataModel::IObjectsGroup* object, Ids ids, int owned) = 0;
    virtual bool RegisterWrapper(const char* name, DataModel::IConstObjectsGroup* object, Ids ids,
                                 int owned) = 0;
    // Registers, as name + ".meta." + key, the objects that the metadata
    // makes for its keys, the model owning them.
    virtual bool ExposeMetadata(const char* name, const Runtime::IClonableNamedObjectsFactory* metadata,
                                Ids ids) = 0;

    // Paused at once while the model is disabled; with owned 1 deleted when
    // the model is cleared completely.
    virtual void AddLink(DataModel::IDisconnectAndPause* link, int owned) = 0;
    virtual void AddConnection(Core::IDisconnect* connection, int owned) = 0;
    // Removes every occurrence; neither disconnects nor deletes.
    virtual void RemoveConnection(Core::IDisconnect* connection) = 0;
    virtual void AddOwnedObject(Core::IDestroy* object) = 0;
    virtual ISkinModelExposure* GetReferencedIds() = 0;
    virtual ISkinModelExposure* GetExposedIds() = 0;
    virtual void SetProxyUpdatesEnabled(bool enabled) = 0;
    // With a null object the name is looked up in the objects dictionary.
    // False for an unknown name or one already persistent.
    virtual bool AddPersistentObject(const char* name, Runtime::IDynamicObject* object, bool track) = 0;
    // True also when the name was exposed already (the first entry stays).
    virtual bool AddExposedObject(const char* name, Runtime::IDynamicObject* object) = 0;
    virtual const IConstAppObjectsDictionary* GetExposedObjectsDictionary() const = 0;
    virtual IConstAppObjectsDictionary* GetExposedObjectsDictionary() = 0;
    virtual const IConstAppObjectsDictionary* GetPersistentObjectsDictionary() const = 0;
    virtual IConstAppObjectsDictionary* GetPersistentObjectsDictionary() = 0;
    virtual const IAppObjectsDictionary* GetObjectsDictionary() const = 0;
    virtual IAppObjectsDictionary* GetObjectsDictionary() = 0;
    // Removes the name from the three dictionaries; objects the model owns
    // live on until it is cleared completely.
    virtual void RemoveObject(const char* name) = 0;
    // Fired when a persistent value changes; the tracked one only for objects
    // made persistent with track.
    virtual Core::IEventProvider* GetStateChangedEvent() = 0;
    virtual Core::IEventProvider* GetTrackedStateChangedEvent() = 0;
};
} // namespace Orvik::AppEngine

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<AppEngine::ISkinModel>
{
    static constexpr const char* Name = "ISkinModel";
    static constexpr const char* Id = "{B016A005-F4AF-4481-90F5-E26269045BAE}";
};
} // namespace Orvik::Runtime
