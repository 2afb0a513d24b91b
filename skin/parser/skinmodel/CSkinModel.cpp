/*
 * Keeps the links, connections, proxies, dictionaries and owned objects of a model and decides
 * when they run and in what order they go. Links added while the model is disabled wait paused
 * until SetEnabled(true) refreshes the proxies and resumes them. Teardown has two depths: Clear
 * disconnects but keeps the objects, and ClearAll then empties the dictionaries and deletes what
 * is owned. Changes reported to the two listeners are relayed through the model's own events.
 */
#include "skin/parser/skinmodel/CSkinModel.h"

#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/links/IDisconnectAndPause.h"
#include "datamodel/proxies/IProxyValueUpdate.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"

#include <algorithm>

namespace Orvik::AppEngine
{
// Of the three dictionaries, m_objects alone is given the log, here and in SetMessageLog; the
// persistent and exposed ones are built with null.
CSkinModel::CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
                       DataModel::Objects::ICustomPropertyCallbackFactory* propertyValueFactory,
                       Core::IMessageLog* log)
    : m_timerProvider(timerProvider), m_invoker(invoker), m_persistentObjects(nullptr),
      m_exposedObjects(nullptr), m_objects(log), m_changeListener(this, &CSkinModel::OnStateChanged),
      m_trackedChangeListener(this, &CSkinModel::OnTrackedStateChanged), m_enabled(false),
      m_referencedIds(true), m_exposedIds(true), m_scriptEngineFactory(nullptr), m_scriptEngine(nullptr),
      m_propertyValueFactory(propertyValueFactory), m_initFactory(nullptr),
      m_objectBuilder(&DataModel::CDataModelPersistencyPolicy::GetInstance(), invoker)
{
}

CSkinModel::~CSkinModel()
{
    // ClearAll starts with Clear too; that second pass finds the model disabled and its lists
    // empty. Inside a destructor both calls resolve to this class, whatever a derived class
    // overrides.
    Clear();
    ClearAll();
}

void CSkinModel::SetMessageLog(Core::IMessageLog* log)
{
    m_objects.SetMessageLog(log);
}

DataModel::Objects::ICustomPropertyCallbackFactory*
CSkinModel::SetPropertyValueFactory(DataModel::Objects::ICustomPropertyCallbackFactory* factory)
{
    DataModel::Objects::ICustomPropertyCallbackFactory* previous = m_propertyValueFactory;
    m_propertyValueFactory = factory;
    return previous;
}

DataModel::Objects::ICustomPropertyInitFactory*
CSkinModel::SetCustomPropertyInitFactory(DataModel::Objects::ICustomPropertyInitFactory* factory)
{
    DataModel::Objects::ICustomPropertyInitFactory* previous = m_initFactory;
    m_initFactory = factory;
    return previous;
}

IAppScriptEngineFactory* CSkinModel::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    IAppScriptEngineFactory* previous = m_scriptEngineFactory;
    m_scriptEngineFactory = factory;
    return previous;
}

IAppScriptEngine* CSkinModel::GetScriptEngine()
{
    if (m_scriptEngine != nullptr || m_scriptEngineFactory == nullptr)
    {
        return m_scriptEngine;
    }
    // Options must be set before the first successful call, since an existing engine is returned
    // as it is. If the factory returns null, nothing is remembered and the next call asks it
    // again.
    m_scriptEngine = m_scriptEngineFactory->CreateScriptEngine(m_scriptOptions);
    if (m_scriptEngine != nullptr)
    {
        // Listed so that Clear disconnects it; ClearAll deletes it directly, so it must not also
        // be passed to Own.
        m_connections.push_back(m_scriptEngine);
    }
    return m_scriptEngine;
}

void CSkinModel::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    if (enabled)
    {
        // Proxies are refreshed before the links resume, so the links start from current values.
        for (DataModel::IProxyValueUpdate* proxy : m_proxies)
        {
            proxy->UpdateProxyValue();
        }
        for (DataModel::IDisconnectAndPause* link : m_links)
        {
            link->SetPaused(false);
        }
        // Set after the loops: a link added meanwhile is still paused by AddLink, then resumed
        // when the loop reaches it at the end of the list. Listeners of the event find the links
        // already running.
        m_enabled = true;
        m_enableChanged.Notify();
        return;
    }
    // The reverse order of enabling: listeners see the model as disabled while the links it held
    // are not yet paused.
    m_enabled = false;
    m_enableChanged.Notify();
    for (DataModel::IDisconnectAndPause* link : m_links)
    {
        link->SetPaused(true);
    }
}

void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, int owned)
{
    if (!m_enabled)
    {
        link->SetPaused(true);
    }
    m_links.push_back(link);
    // Ownership passes for the value 1 exactly; with 0 or 2, say, the link is listed but the model
    // does not delete it.
    if (owned == 1)
    {
        Own(link);
    }
}

void CSkinModel::AddConnection(Core::IDisconnect* connection, int owned)
{
    m_connections.push_back(connection);
    if (owned == 1)
    {
        Own(connection);
    }
}

void CSkinModel::RemoveConnection(Core::IDisconnect* connection)
{
    // Drops the pointer wherever it is listed, without disconnecting or deleting it; an owned
    // connection stays in m_ownedObjects until ClearAll.
    m_connections.remove(connection);
}

void CSkinModel::AddOwnedObject(Core::IDestroy* object)
{
    m_ownedObjects.push_back(COwned{object, nullptr, nullptr});
}

void CSkinModel::SetProxyUpdatesEnabled(bool enabled)
{
    for (DataModel::IProxyValueUpdate* proxy : m_proxies)
    {
        proxy->SetUpdateEnabled(enabled);
    }
}

bool CSkinModel::AddPersistentObject(const char* name, Runtime::IDynamicObject* object, bool track)
{
    if (object == nullptr)
    {
        object = m_objects.Find(name);
        if (object == nullptr)
        {
            return false;
        }
    }
    // A refused name returns before Watch, so a failed call leaves no new watch behind.
    if (!m_persistentObjects.Add(name, object, false))
    {
        return false;
    }
    Watch(*object, track);
    return true;
}

bool CSkinModel::AddExposedObject(const char* name, Runtime::IDynamicObject* object)
{
    if (object == nullptr)
    {
        object = m_objects.Find(name);
        if (object == nullptr)
        {
            return false;
        }
    }
    m_exposedObjects.Add(name, object, false);
    return true;
}

void CSkinModel::RemoveObject(const char* name)
{
    if (Runtime::IDynamicObject* object = m_objects.Find(name))
    {
        Unwatch(*object);
    }
    // The other two dictionaries were given the object without ownership, so they let go of it
    // before m_objects, which may own the entry, removes it.
    m_exposedObjects.Remove(name);
    m_persistentObjects.Remove(name);
    m_objects.Remove(name);
}

void CSkinModel::Clear()
{
    // Pauses the links before anything is disconnected. On a model already disabled this does
    // nothing, so a repeated Clear sends no second event.
    SetEnabled(false);
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_persistentObjects.GetNames());
    if (names != nullptr)
    {
        for (names->Reset(); !names->IsDone(); names->Next())
        {
            if (Runtime::IDynamicObject* object = m_persistentObjects.Find(names->GetValue()))
            {
                Unwatch(*object);
            }
        }
    }
    m_watchedObjects.clear();
    for (Core::IDisconnect* connection : m_connections)
    {
        connection->Disconnect();
    }
    for (DataModel::IDisconnectAndPause* link : m_links)
    {
        link->Disconnect();
    }
    m_links.clear();
    m_connections.clear();
    m_proxies.clear();
}

void CSkinModel::ClearAll()
{
    Clear();
    // The dictionaries go before the objects their entries refer to, and m_changeEntries after
    // them because its entries are listed there without ownership.
    m_exposedObjects.Clear();
    m_persistentObjects.Clear();
    m_objects.Clear();
    m_changeEntries.clear();
    // Newest first: what was added later (a companion, a link, a proxy) may
    // hold on to what came before it, never the other way round. The list is
    // detached first so that a destructor reaching the model never sees a
    // half-emptied one.
    std::deque<COwned> owned;
    owned.swap(m_ownedObjects);
    for (auto object = owned.rbegin(); object != owned.rend(); ++object)
    {
        // A record holds either a destroyable, from AddOwnedObject, or an object with its typed
        // deleter, from Own; the void pointer cannot be deleted without that deleter.
        if (object->destroyable != nullptr)
        {
            delete object->destroyable;
        }
        else
        {
            object->deleter(object->object);
        }
    }
    m_referencedIds.Clear();
    m_exposedIds.Clear();
    delete m_scriptEngine;
    // Reset so that GetScriptEngine creates a new engine if the model is filled again, instead of
    // returning the deleted one.
    m_scriptEngine = nullptr;
}

void CSkinModel::OnStateChanged()
{
    m_stateChanged.Notify();
}

void CSkinModel::OnTrackedStateChanged()
{
    m_trackedStateChanged.Notify();
}
} // namespace Orvik::AppEngine
