/*
 * Loads, holds and frees the three skin models of a plug-in instance and moves the plug-in model's
 * state to and from a stream. SetConnection drives the loading: the connection's data paths give
 * the files, the global and shared models come counted from a process-wide registry, and the
 * plug-in model is built last because it is given pointers to both. Unloading goes the other way
 * round. Load, unload, enable and state work reaches the models' thread as lambdas through
 * OnModelThread; the private load and unload methods expect to run there already.
 */
#include "plugin/gui/models/CAudioPluginModel.h"

#include "plugin/IAudioPluginDataPath.h"
#include "plugin/gui/BuildPluginModel.h"
#include "plugin/gui/models/CGlobalModelAutoLoadSaveUtility.h"
#include "plugin/gui/models/SharedModels.h"

#include "foundation/coreutilities/CMemMessageLog.h"
#include "foundation/coreutilities/TDestroyAdapter.h"
#include "foundation/serialization/CMemDataObject.h"
#include "skin/model/ModelObjectExposure.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "system/Folders.h"

#include <filesystem>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kDefaultModelName = "model";
// Where a skin model keeps its values inside its object.
constexpr const char* kStateKey = "state";

class CEmptyObject : public Serialization::ISerialize
{
public:
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
};

// A command that runs a callable.
class CWork : public Core::ICommand
{
public:
    // Keeps a reference to the callable, not a copy, so the command has to run before the caller's
    // full expression ends; the synchronous call in OnModelThread sees to that.
    explicit CWork(const std::function<void()>& work) : m_work(work) {}
    void Execute() override { m_work(); }

private:
    const std::function<void()>& m_work;
};

// Records whether the stream holds the object, reading nothing.
class CPresenceProbe : public Serialization::IDeSerialize
{
public:
    // Being called at all is the answer: the stream hands over an object only when it has an entry
    // for it.
    bool DeSerialize(const Serialization::IReadDataStream&) override
    {
        found = true;
        return true;
    }

    bool found = false;
};

bool Exists(const std::string& path)
{
    // An empty path is what the path getters return without a connection or data paths, so it
    // counts as no file.
    return !path.empty() && System::FileExists(path.c_str());
}

// Keeps a model only when its build logged no error.
bool BuiltCleanly(bool built, const CoreUtilities::CMemMessageLog& log)
{
    // A build may return true and still have logged errors, so both are checked.
    return built && log.GetCount(Core::IMessageLog::ErrorLevel) == 0;
}
} // namespace

// m_thread is set from m_threadReference, which must therefore stay declared before it in the
// class.
CAudioPluginModel::CAudioPluginModel() : m_thread(m_threadReference.Acquire()) {}

CAudioPluginModel::~CAudioPluginModel()
{
    // The plug-in model goes first because it was built with pointers to the other two. The thread
    // is still there to do the work, as its reference is a member and ends after this body.
    OnModelThread(
        [this]
        {
            UnloadPluginModel();
            UnloadSharedModel();
            UnloadGlobalModel();
        });
}

std::string CAudioPluginModel::GetModelFilePath() const
{
    const IAudioPluginDataPath* paths = m_connected ? m_connection.GetDataPaths() : nullptr;
    return paths != nullptr ? paths->GetModelFilePath() : "";
}

std::string CAudioPluginModel::GetSharedModelFilePath() const
{
    const IAudioPluginDataPath* paths = m_connected ? m_connection.GetDataPaths() : nullptr;
    return paths != nullptr ? paths->GetSharedModelFilePath() : "";
}

std::string CAudioPluginModel::GetGlobalModelFilePath() const
{
    const IAudioPluginDataPath* paths = m_connected ? m_connection.GetDataPaths() : nullptr;
    return paths != nullptr ? paths->GetGlobalModelFilePath() : "";
}

void CAudioPluginModel::OnModelThread(const std::function<void()>& work) const
{
    // Because the call waits, the lambdas passed in may capture the caller's locals by reference
    // and hand results back through them.
    m_thread->InvokeSync(new CWork(work), true);
}

std::unique_ptr<AppEngine::CSkinModel> CAudioPluginModel::NewModel() const
{
    // Serves the global and shared models; LoadPluginModel makes its own, which also takes the
    // connection's custom property factory.
    return std::make_unique<AppEngine::CSkinModel>(&m_thread->GetTimerSerializer(), m_thread, nullptr,
                                                   nullptr);
}

void CAudioPluginModel::SetConnection(const CGUIConnections* connections)
{
    OnModelThread(
        [this, connections]
        {
            if (connections != nullptr)
            {
                // The connection is stored before loading, as the path getters read it. On a
                // repeated call the global and shared loaders return early and keep what they
                // hold, while the plug-in model is rebuilt, since it is bound to the connection's
                // objects.
                m_connection = *connections;
                m_connected = true;
                LoadGlobalModel();
                LoadSharedModel();
                UnloadPluginModel();
                LoadPluginModel();
                return;
            }
            // The models go while the connection is still in place; only then is it emptied.
            UnloadPluginModel();
            UnloadSharedModel();
            UnloadGlobalModel();
            m_connection = CGUIConnections();
            m_connected = false;
        });
}

void CAudioPluginModel::UnloadInstanceModels()
{
    // The global model and the connection stay, so a later SetConnection loads just the two models
    // dropped here.
    OnModelThread(
        [this]
        {
            UnloadPluginModel();
            UnloadSharedModel();
        });
}

void CAudioPluginModel::LoadGlobalModel()
{
    const std::string path = GetGlobalModelFilePath();
    // A model already held is not acquired again: one acquire per instance must match the one
    // release in UnloadGlobalModel.
    if (m_globalModel != nullptr || !Exists(path))
    {
        return;
    }
    // The loader runs only when the registry has no model for this path, so later instances get
    // the first one's model without reading the file.
    m_globalModel = AcquireSharedModel(
        path,
        [this, &path]() -> std::unique_ptr<AppEngine::CSkinModel>
        {
            std::unique_ptr<AppEngine::CSkinModel> model = NewModel();
            CoreUtilities::CMemMessageLog log;
            model->SetMessageLog(&log);
            const bool built = AppEngine::BuildModelFromFile(path.c_str(), *model, &log, {});
            m_thread->GetTimerSerializer().ResetCounters();
            // The log is a local of this loader, so the model must let go of its pointer before
            // the loader returns.
            model->SetMessageLog(nullptr);
            if (!BuiltCleanly(built, log))
            {
                return nullptr;
            }
            // The data paths need no null check here: a path that is not empty can only have come
            // from them. Without a settings folder the model still loads, but its values are not
            // kept in a file.
            const char* settings = m_connection.GetDataPaths()->GetSettingsFolderPath();
            if (settings != nullptr && *settings != '\0')
            {
                System::CreateFolderRecursive(settings);
                const char* name = model->GetName();
                // A model named "Main" is kept in "Main.xml"; one without a name, loaded from
                // "global.model", in "global.model.xml".
                const std::string fileName =
                    (name != nullptr && *name != '\0' ? std::string(name)
                                                      : std::filesystem::path(path).filename().string()) +
                    ".xml";
                const std::string file = (std::filesystem::path(settings) / fileName).string();
                // Attached only after a clean build, so a broken model file never touches the
                // stored settings. As the loader runs once per registry entry, all instances using
                // the model share this one file keeper.
                model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<CGlobalModelAutoLoadSaveUtility>(
                    new CGlobalModelAutoLoadSaveUtility(*model, file.c_str())));
            }
            return model;
        });
    if (m_globalModel != nullptr)
    {
        // Kept for the release, which must use the very path of the acquire even if the connection
        // has changed since.
        m_globalPath = path;
    }
}

void CAudioPluginModel::LoadSharedModel()
{
    const std::string path = GetSharedModelFilePath();
    if (m_sharedModel != nullptr || !Exists(path))
    {
        return;
    }
    // Unlike the global model, this one gets no settings file.
    m_sharedModel = AcquireSharedModel(path,
                                       [this, &path]() -> std::unique_ptr<AppEngine::CSkinModel>
                                       {
                                           std::unique_ptr<AppEngine::CSkinModel> model = NewModel();
                                           CoreUtilities::CMemMessageLog log;
                                           model->SetMessageLog(&log);
                                           const bool built =
                                               AppEngine::BuildModelFromFile(path.c_str(), *model, &log, {});
                                           m_thread->GetTimerSerializer().ResetCounters();
                                           model->SetMessageLog(nullptr);
                                           return BuiltCleanly(built, log) ? std::move(model) : nullptr;
                                       });
    if (m_sharedModel == nullptr)
    {
        return;
    }
    m_sharedPath = path;
    // Each instance adds its own commands to the one shared model, so a change made through one
    // instance is announced by all that hold it. The global model gets no such listeners.
    m_sharedModel->GetStateChangedEvent()->AddListener(&m_objectChangedCommand);
    m_sharedModel->GetTrackedStateChangedEvent()->AddListener(&m_flaggedObjectChangedCommand);
}

void CAudioPluginModel::LoadPluginModel()
{
    // Expects m_model to be null, which SetConnection ensures by unloading first, and the other
    // two models to be loaded already. Either of those may be null when its file is absent or
    // faulty.
    const std::string path = GetModelFilePath();
    if (!Exists(path))
    {
        return;
    }
    std::unique_ptr<AppEngine::CSkinModel> model = std::make_unique<AppEngine::CSkinModel>(
        &m_thread->GetTimerSerializer(), m_thread, m_connection.GetCustomPropertyInitFactory(), nullptr);
    CoreUtilities::CMemMessageLog log;
    model->SetMessageLog(&log);
    const bool built = BuildPluginModel(path.c_str(), *model, m_connection, &log, nullptr, nullptr,
                                        m_sharedModel, m_globalModel, {});
    m_thread->GetTimerSerializer().ResetCounters();
    model->SetMessageLog(nullptr);
    if (!BuiltCleanly(built, log))
    {
        return;
    }
    // Stored and listened to only after a clean build: a failed one leaves m_model null, and
    // changes made while building raise no events here.
    m_model = std::move(model);
    m_modelPath = path;
    m_model->GetTrackedStateChangedEvent()->AddListener(&m_flaggedObjectChangedCommand);
    m_model->GetStateChangedEvent()->AddListener(&m_objectChangedCommand);
    m_model->GetEnableChangedEvent().AddListener(&m_enableChangedCommand);
}

void CAudioPluginModel::UnloadPluginModel()
{
    if (m_model == nullptr)
    {
        return;
    }
    // The listeners go before the model, so nothing it does while being destroyed is announced.
    m_model->GetTrackedStateChangedEvent()->RemoveAllOf(&m_flaggedObjectChangedCommand);
    m_model->GetStateChangedEvent()->RemoveAllOf(&m_objectChangedCommand);
    m_model->GetEnableChangedEvent().RemoveAllOf(&m_enableChangedCommand);
    m_model.reset();
    m_modelPath.clear();
}

void CAudioPluginModel::UnloadSharedModel()
{
    if (m_sharedModel == nullptr)
    {
        return;
    }
    // Other instances may keep this model alive, so commands left on it would later call into a
    // destroyed object.
    m_sharedModel->GetStateChangedEvent()->RemoveAllOf(&m_objectChangedCommand);
    m_sharedModel->GetTrackedStateChangedEvent()->RemoveAllOf(&m_flaggedObjectChangedCommand);
    // Cleared before the release, which may delete the model.
    m_sharedModel = nullptr;
    ReleaseSharedModel(m_sharedPath);
    m_sharedPath.clear();
}

void CAudioPluginModel::UnloadGlobalModel()
{
    if (m_globalModel == nullptr)
    {
        return;
    }
    m_globalModel = nullptr;
    ReleaseSharedModel(m_globalPath);
    m_globalPath.clear();
}

AppEngine::ISkinModel* CAudioPluginModel::GetModel() const
{
    // Null while no model is loaded; the pointer is good only until SetConnection or
    // UnloadInstanceModels drops the model.
    return m_model.get();
}

AppEngine::ISkinModel* CAudioPluginModel::GetSharedModel() const
{
    return m_sharedModel;
}

AppEngine::ISkinModel* CAudioPluginModel::GetGlobalModel() const
{
    return m_globalModel;
}

bool CAudioPluginModel::IsEnabled() const
{
    bool enabled = true;
    // Without a plug-in model the answer is true.
    OnModelThread([this, &enabled] { enabled = m_model == nullptr || m_model->IsEnabled(); });
    return enabled;
}

void CAudioPluginModel::SetEnabled(bool enabled)
{
    OnModelThread(
        [this, enabled]
        {
            // Without a model the request is dropped, not remembered for a model loaded later.
            if (m_model != nullptr)
            {
                m_model->SetEnabled(enabled);
            }
        });
}

const char* CAudioPluginModel::ModelName() const
{
    // Callers must have checked that m_model is not null.
    const char* name = m_model->GetName();
    return name != nullptr && *name != '\0' ? name : kDefaultModelName;
}

bool CAudioPluginModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = true;
    OnModelThread(
        [this, &stream, &written]
        {
            if (m_model != nullptr)
            {
                // The entry's name comes from the model, so renaming a model in its file makes
                // DeSerialize miss states saved under the old name.
                written = stream.WriteObject(ModelName(), *m_model);
                return;
            }
            // No plug-in model: its entry stays, empty.
            written = stream.WriteObject(kDefaultModelName, CEmptyObject());
        });
    return written;
}

bool CAudioPluginModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool accepted = true;
    OnModelThread(
        [this, &stream, &accepted]
        {
            // With no model there is nothing to restore, and the stream is accepted.
            if (m_model == nullptr)
            {
                return;
            }
            // Tells a missing entry from an unreadable one: the first may reset the model, the
            // second must put its old values back and fail.
            CPresenceProbe probe;
            stream.ReadObject(ModelName(), probe);
            if (probe.found)
            {
                // A read that fails half-way is undone from the values before it.
                Serialization::CMemDataObject before(stream.GetContext());
                // Has to be taken before the read, which may overwrite some values and then fail.
                before.WriteObject(ModelName(), *m_model);
                if (!stream.ReadObject(ModelName(), *m_model))
                {
                    before.ReadObject(ModelName(), *m_model);
                    accepted = false;
                }
                return;
            }
            // With the flag set, a missing entry leaves the model as it is.
            if (!stream.GetFlag())
            {
                // A state without values brings every persistent value back to
                // its default.
                Serialization::CMemDataObject empty(stream.GetContext());
                // This object stands for the model's own entry, with "state" present but holding
                // nothing. That is why it goes straight to the model's DeSerialize and not through
                // ReadObject with the model's name.
                empty.WriteObject(kStateKey, CEmptyObject());
                m_model->DeSerialize(empty);
            }
        });
    return accepted;
}
} // namespace Orvik::Audio::Plugin
