#pragma once

#include "datamodel/CDynamicObjectBuilder.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"
#include "skin/parser/skinmodel/CSkinModelExposure.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/MetadataHelperCallback.h"
#include "skin/parser/skinmodel/TSingleViewEntry.h"
#include "system/CAllowedFolders.h"

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvik::Core
{
class IConstCapture;
class ICapture;
class IMessageLog;
class IRefreshTime;
class IValueChangedEventProvider;
} // namespace Orvik::Core

namespace Orvik::DataModel
{
class IProxyValueUpdate;
}

namespace Orvik::Runtime
{
class CDynamicObject;
}

namespace Orvik::AppEngine
{
class CLazyCompanion;
template <class W> class TValueCompanion;

// The skin model. Used by one thread at a time: the building thread, then the
// thread its objects live on. Destruction clears it in both depths, so every
// link and connection is disconnected before an owned object is deleted.
class CSkinModel : public virtual ISkinModel
{
public:
    // The invoker and timer provider (borrowed) go to the objects built into
    // the model; the factory and the log may be null.
    CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
               DataModel::Objects::ICustomPropertyCallbackFactory* propertyValueFactory,
               Core::IMessageLog* log);
    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;
    ~CSkinModel() override;

    // Disables the model and undoes its watches, connections and links; the
    // objects stay registered and owned.
    virtual void Clear();
    // Clear, then empties the dictionaries, deletes the owned objects, the
    // newest first, empties the identifier sets and deletes the engine.
    virtual void ClearAll();
    // The log of duplicate names; null silences them.
    void SetMessageLog(Core::IMessageLog* log);

    const char* GetName() const override { return m_name.c_str(); }
    void SetName(const char* name) override { m_name = name != nullptr ? name : ""; }
    System::ITimerProvider* GetTimerProvider() const override { return m_timerProvider; }
    System::IThreadInvoker* GetThreadInvoker() const override { return m_invoker; }
    DataModel::Objects::ICustomPropertyCallbackFactory* GetPropertyValueFactory() const override
    {
        return m_propertyValueFactory;
    }
    DataModel::Objects::ICustomPropertyCallbackFactory*
    SetPropertyValueFactory(DataModel::Objects::ICustomPropertyCallbackFactory* factory) override;
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const override
    {
        return m_initFactory;
    }
    DataModel::Objects::ICustomPropertyInitFactory*
    SetCustomPropertyInitFactory(DataModel::Objects::ICustomPropertyInitFactory* factory) override;
    IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) override;
    void SetScriptEngineOptions(const CScriptEngineOptions& options) override { m_scriptOptions = options; }
    IAppScriptEngine* GetScriptEngine() override;
    IAppScriptEngine* FindScriptEngine() const override { return m_scriptEngine; }
    bool StoreState(CModelState& state, const Containers::IConstNamedAttributes* context,
                    bool partial) override;
    void LoadState(const CModelState& state) override;
    void SetAllowedFolders(const System::CAllowedFolders& folders) override { m_allowedFolders = folders; }
    const System::CAllowedFolders& GetAllowedFolders() const override { return m_allowedFolders; }
    void SetUserInterfaceAllowed(bool allowed) override { m_userInterfaceAllowed = allowed; }
    bool IsUserInterfaceAllowed() const override { return m_userInterfaceAllowed; }
    void SetActionLog(Core::IMessageLog* log) override { m_actionLog = log; }
    Core::IMessageLog* GetActionLog() const override { return m_actionLog; }
    void SetUserCapture(Core::ICapture* capture) override { m_userCapture = capture; }
    Core::ICapture* GetUserCapture() const override { return m_userCapture; }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override;

    // The persistent values as one object under "state". A complete stream
    // whose "state" cannot be read leaves every value as it was; a partial
    // one applies what it holds over the current values.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool RegisterObject(const char* name, DataModel::Objects::CCaptureParam* object, Ids ids,
                        int owned) override;
    bool RegisterObject(const char* name, DataModel::ICaptureParam* object, Ids ids, int owned) override;
    bool RegisterWrapper(const char* name, ParamWrapper* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name,
                       Proxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name,
                            TimerProxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>* object,
                            Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::IConstCaptureParam* object, Ids ids, int owned) override;
    bool RegisterWrapper(const char* name, ConstParamWrapper* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureParam>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureParam>* object, Ids ids,
                            int owned) override;
    bool RegisterObject(const char* name, DataModel::ICaptureCurve* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name,
                       Proxy<DataModel::IConstCaptureCurve, DataModel::ICaptureCurve>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name,
                            TimerProxy<DataModel::IConstCaptureCurve, DataModel::ICaptureCurve>* object,
                            Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::IConstCaptureCurve* object, Ids ids, int owned) override;
    bool RegisterWrapper(const char* name, ConstCurveWrapper* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureCurve>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureCurve>* object, Ids ids,
                            int owned) override;
    bool RegisterObject(const char* name, DataModel::ICaptureString* object, Ids ids, int owned) override;
    bool RegisterWrapper(const char* name, StringWrapper* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name,
                       Proxy<DataModel::IConstCaptureString, DataModel::ICaptureString>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name,
                            TimerProxy<DataModel::IConstCaptureString, DataModel::ICaptureString>* object,
                            Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::IConstCaptureString* object, Ids ids,
                        int owned) override;
    bool RegisterWrapper(const char* name, ConstStringWrapper* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureString>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureString>* object,
                            Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::ICaptureSurface* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name,
                       Proxy<DataModel::IConstCaptureSurface, DataModel::ICaptureSurface>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name,
                            TimerProxy<DataModel::IConstCaptureSurface, DataModel::ICaptureSurface>* object,
                            Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::IConstCaptureSurface* object, Ids ids,
                        int owned) override;
    bool RegisterWrapper(const char* name, ConstSurfaceWrapper* object, Ids ids, int owned) override;
    bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureSurface>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureSurface>* object,
                            Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::ICaptureCustomProperty* object, Ids ids,
                        int owned) override;
    bool
    RegisterProxy(const char* name,
                  Proxy<DataModel::IConstCaptureCustomProperty, DataModel::ICaptureCustomProperty>* object,
                  Ids ids, int owned) override;
    bool RegisterTimerProxy(
        const char* name,
        TimerProxy<DataModel::IConstCaptureCustomProperty, DataModel::ICaptureCustomProperty>* object,
        Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::IConstCaptureCustomProperty* object, Ids ids,
                        int owned) override;
    bool RegisterProxy(const char* name, ConstProxy<DataModel::IConstCaptureCustomProperty>* object, Ids ids,
                       int owned) override;
    bool RegisterTimerProxy(const char* name, ConstTimerProxy<DataModel::IConstCaptureCustomProperty>* object,
                            Ids ids, int owned) override;
    bool RegisterObject(const char* name, DataModel::Objects::IConstAction* object, Ids ids,
                        int owned) override;
    bool RegisterProxy(const char* name, DataModel::Objects::IConstActionProxy* object, Ids ids,
                       int owned) override;
    bool RegisterWrapper(const char* name, DataModel::Objects::IConstActionWrapper* object, Ids ids,
                         int owned) override;
    bool RegisterWrapper(const char* name, DataModel::IConstCollection* object, Ids ids, int owned) override;
    bool RegisterWrapper(const char* name, DataModel::ICollection* object, Ids ids, int owned) override;
    bool RegisterEventProvider(const char* name, Core::IEventProvider* event, Ids ids, bool owned) override;
    bool RegisterWrapper(const char* name, DataModel::IObjectsGroup* object, Ids ids, int owned) override;
    bool RegisterWrapper(const char* name, DataModel::IConstObjectsGroup* object, Ids ids,
                         int owned) override;
    bool ExposeMetadata(const char* name, const Runtime::IClonableNamedObjectsFactory* metadata,
                        Ids ids) override;

    void AddLink(DataModel::IDisconnectAndPause* link, int owned) override;
    void AddConnection(Core::IDisconnect* connection, int owned) override;
    void RemoveConnection(Core::IDisconnect* connection) override;
    void AddOwnedObject(Core::IDestroy* object) override;
    ISkinModelExposure* GetReferencedIds() override { return &m_referencedIds; }
    ISkinModelExposure* GetExposedIds() override { return &m_exposedIds; }
    void SetProxyUpdatesEnabled(bool enabled) override;
    bool AddPersistentObject(const char* name, Runtime::IDynamicObject* object, bool track) override;
    bool AddExposedObject(const char* name, Runtime::IDynamicObject* object) override;
    const IConstAppObjectsDictionary* GetExposedObjectsDictionary() const override
    {
        return &m_exposedObjects;
    }
    IConstAppObjectsDictionary* GetExposedObjectsDictionary() override { return &m_exposedObjects; }
    const IConstAppObjectsDictionary* GetPersistentObjectsDictionary() const override
    {
        return &m_persistentObjects;
    }
    IConstAppObjectsDictionary* GetPersistentObjectsDictionary() override { return &m_persistentObjects; }
    const IAppObjectsDictionary* GetObjectsDictionary() const override { return &m_objects; }
    IAppObjectsDictionary* GetObjectsDictionary() override { return &m_objects; }
    void RemoveObject(const char* name) override;
    Core::IEventProvider* GetStateChangedEvent() override { return &m_stateChanged; }
    Core::IEventProvider* GetTrackedStateChangedEvent() override { return &m_trackedStateChanged; }

private:
    // How an object of kind K is entered and which companions it gets.
    template <class K> struct Registration;

    static bool IsFiltered(Ids ids, const char* fullName);

    // The registration common to every kind: the entry (with the timer
    // proxy's refresh time when given), the information companions,
    // ownership, then the companions of the kind; entered runs once the
    // object is in the dictionary and its information companions were made.
    template <class K, class Owned, class Entered>
    bool Register(const char* name, K* object, Ids ids, int owned, Owned* ownedObject,
                  Core::IRefreshTime* refreshTime, Entered entered);
    template <class K> bool RegisterPlain(const char* name, K* object, Ids ids, int owned);
    template <class K, class P>
    bool RegisterWithProxy(const char* name, K* object, P* proxy, Ids ids, int owned);
    template <class K, class P>
    bool RegisterWithTimerProxy(const char* name, K* object, P* proxy, Ids ids, int owned);
    template <class K>
    bool RegisterWithConnection(const char* name, K* object, Core::IDisconnect* connection, Ids ids,
                                int owned);
    // Adds the entry under the name; the dictionary owns the entry.
    bool AddEntry(const char* name, Runtime::IDynamicObject* entry);
    // Adds the companion's own entry under the name, not owned by the
    // dictionary: the companion keeps it until the model deletes it.
    bool AddLazyCompanionEntry(const char* name, CLazyCompanion* companion);

    // Companions of the kinds.
    bool ExposeParamInfo(const char* name, DataModel::IConstCaptureParam& param, Ids ids);
    bool ExposeCurveAxes(const char* name, DataModel::IConstCaptureCurve& curve, Ids ids);
    bool ExposeSurfaceAxes(const char* name, DataModel::IConstCaptureSurface& surface, Ids ids);
    // Adds an entry answering only IConstParamInfo with the description.
    bool AddParamInfoEntry(const char* fullName, const DataModel::Objects::IConstParamInfo& info);
    bool ExposeParamDescription(const char* name, DataModel::IConstCaptureParam& param, Ids ids);
    bool ExposeEditableParamDescription(const char* name, DataModel::Objects::CCaptureParam& param, Ids ids);
    bool ExposeTextValue(const char* name, DataModel::IConstCaptureParam& param, Ids ids);
    bool ExposeStringDescription(const char* name, DataModel::IConstCaptureString& string, Ids ids);
    bool ExposeActionState(const char* name, DataModel::Objects::IConstAction& action, Ids ids);
    bool ExposeCaptureState(const char* name, Core::IConstCapture& capture,
                            const DataModel::IConstObjectInfo& info, Ids ids);
    bool ExposeCapturing(const char* name, Core::IConstCapture& capture, Ids ids);
    template <class K> bool ExposeWritableCapture(const char* name, K& object, bool readOnlyPart, Ids ids);
    bool ExposeValueChangedEvent(const char* name, Core::IValueChangedEventProvider& object, Ids ids);
    // The ".value_changed" of the name: the event given.
    bool ExposeValueChangedEvent(const char* name, Core::IEventProvider* changed, Ids ids);
    bool ExposeCaptureActions(const char* name, Core::ICapture& capture, Ids ids);
    template <class T> bool ExposeResetCommand(const char* name, T& object, Ids ids);
    // Registers a value companion: owned by the model on success, deleted on
    // failure, and its wrapper's own ".value_changed".
    template <class W> bool RegisterValueCompanion(const char* fullName, TValueCompanion<W>* companion, Ids ids);
    // Registers a companion built on first demand, owned by the model on
    // success, deleted on failure, and its ".value_changed" (the event given).
    bool RegisterLazyCompanion(const char* fullName, CLazyCompanion* companion, Core::IEventProvider* changed,
                               Ids ids);
    // Registers an action companion running the command (taken), built on
    // first demand and owned by the model; the name and the description (null
    // for none) are literals.
    bool RegisterActionCompanion(const char* fullName, Core::ICommand* command, const char* actionName,
                                 const char* description);
    // Owns the object as AddOwnedObject would through a destroy adapter, with
    // no adapter to allocate.
    template <class T> void Own(T* object)
    {
        m_ownedObjects.push_back(COwned{nullptr, object, [](void* owned) { delete static_cast<T*>(owned); }});
    }
    // The entry of a collection: its read-only and, when writable, writable
    // views and its change event.
    Runtime::CDynamicObject* MakeCollectionEntry(DataModel::IConstCollection* collection, int extraCount);
    Runtime::CDynamicObject* MakeCollectionEntry(DataModel::ICollection* collection, int extraCount);

    // Watches of persistent objects.
    void Watch(Runtime::IDynamicObject& object, bool track);
    void Unwatch(Runtime::IDynamicObject& object);
    std::unique_ptr<MetadataHelperCallback> BuildMetadataChain(const DataModel::IConstObjectInfo& info,
                                                               bool track);
    static Core::IEventProvider* WatchedEvent(Runtime::IDynamicObject& object);
    static Core::IEventProvider* CollectionChangeEvent(Runtime::IDynamicObject& object);

    void OnStateChanged();
    void OnTrackedStateChanged();

    std::list<DataModel::IDisconnectAndPause*> m_links;
    std::list<Core::IDisconnect*> m_connections;
    std::list<DataModel::IProxyValueUpdate*> m_proxies;
    // An object handed to AddOwnedObject, or one owned with its deleter.
    struct COwned
    {
        Core::IDestroy* destroyable;
        void* object;
        void (*deleter)(void*);
    };
    // A deque: a model owns tens of thousands of objects, which a vector
    // would copy on every growth.
    std::deque<COwned> m_ownedObjects;
    // The ".value_changed" entries of companions, entered without ownership:
    // made by the thousand, they sit in blocks rather than one allocation
    // each, and go once the dictionaries are emptied.
    std::deque<TSingleViewEntry<Core::IEventProvider>> m_changeEntries;
    std::unordered_map<Runtime::IDynamicObject*, std::unique_ptr<MetadataHelperCallback>> m_watchedObjects;
    System::ITimerProvider* m_timerProvider;
    System::IThreadInvoker* m_invoker;
    CAppObjectsDictionary m_persistentObjects;
    CAppObjectsDictionary m_exposedObjects;
    CAppObjectsDictionary m_objects;
    std::string m_name;
    Core::CEventProvider m_trackedStateChanged;
    Core::CEventProvider m_stateChanged;
    Core::CEventProvider m_enableChanged;
    Core::TCommand<CSkinModel> m_changeListener;
    Core::TCommand<CSkinModel> m_trackedChangeListener;
    bool m_enabled;
    CSkinModelExposure m_referencedIds;
    CSkinModelExposure m_exposedIds;
    IAppScriptEngineFactory* m_scriptEngineFactory;
    IAppScriptEngine* m_scriptEngine;
    CScriptEngineOptions m_scriptOptions;
    DataModel::Objects::ICustomPropertyCallbackFactory* m_propertyValueFactory;
    DataModel::Objects::ICustomPropertyInitFactory* m_initFactory;
    DataModel::CDynamicObjectBuilder m_objectBuilder;
    System::CAllowedFolders m_allowedFolders;
    bool m_userInterfaceAllowed = true;
    Core::IMessageLog* m_actionLog = nullptr;
    Core::ICapture* m_userCapture = nullptr;
};
} // namespace Orvik::AppEngine
