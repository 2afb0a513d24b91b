#pragma once

#include "plugin/CGUIConnections.h"
#include "plugin/IAudioPluginModel.h"

#include "foundation/core/TCommand.h"
#include "foundation/core/TSingletonInstance.h"
#include "system/CCriticalSection.h"
#include "system/CMTEventProvider.h"
#include "system/CMessageLoopThread.h"

#include <functional>
#include <memory>
#include <string>

namespace Orvik::AppEngine
{
class CSkinModel;
}

namespace Orvik::Audio::Plugin
{
// The models of one plug-in instance (see IAudioPluginModel): the plug-in
// model ("model.model") built over the instance's objects, and the shared
// ("shared.model") and global ("global.model") models that every instance of
// the process uses, the last user freeing them. The global model's values
// live in "<name>.xml" of the settings folder. All model work runs on one
// message-loop thread that the instances of the process share and the last
// one ends; callers wait for it. A model file with an error leaves that
// model out, silently.
//
// The plug-in model's state travels in the state chunk under the model's
// name ("model" when it has none): an unreadable one leaves the model as it
// was and fails the restore; a complete chunk without it resets the model's
// persistent values to their defaults.
class CAudioPluginModel : public virtual IAudioPluginModel
{
public:
    CAudioPluginModel();
    CAudioPluginModel(const CAudioPluginModel&) = delete;
    CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;
    // Unloads the plug-in, shared and global models, in this order.
    ~CAudioPluginModel() override;

    // Empty without a connection or data paths.
    std::string GetModelFilePath() const;
    std::string GetSharedModelFilePath() const;
    std::string GetGlobalModelFilePath() const;

    void SetConnection(const CGUIConnections* connections) override;
    void UnloadInstanceModels() override;
    AppEngine::ISkinModel* GetModel() const override;
    AppEngine::ISkinModel* GetSharedModel() const override;
    AppEngine::ISkinModel* GetGlobalModel() const override;
    Core::IEventProvider& GetObjectChangedEvent() override { return m_objectChanged; }
    Core::IEventProvider& GetFlaggedObjectChangedEvent() override { return m_flaggedObjectChanged; }

    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    using ThreadReference =
        Core::TSingletonInstance<System::CMessageLoopThread, CAudioPluginModel, System::CCriticalSection>;
    using Command = Core::TCommand<CAudioPluginModel>;

    // Runs the work on the models' thread and waits for it.
    void OnModelThread(const std::function<void()>& work) const;
    std::unique_ptr<AppEngine::CSkinModel> NewModel() const;
    void LoadGlobalModel();
    void LoadSharedModel();
    void LoadPluginModel();
    void UnloadPluginModel();
    void UnloadSharedModel();
    void UnloadGlobalModel();
    const char* ModelName() const;

    void NotifyObjectChanged() { m_objectChanged.Notify(); }
    void NotifyFlaggedObjectChanged() { m_flaggedObjectChanged.Notify(); }
    void NotifyEnableChanged() { m_enableChanged.Notify(); }

    ThreadReference m_threadReference;
    System::CMessageLoopThread* m_thread;
    std::unique_ptr<AppEngine::CSkinModel> m_model;
    AppEngine::CSkinModel* m_sharedModel = nullptr;
    AppEngine::CSkinModel* m_globalModel = nullptr;
    CGUIConnections m_connection;
    bool m_connected = false;
    std::string m_modelPath;
    std::string m_sharedPath;
    std::string m_globalPath;
    System::CMTEventProvider m_objectChanged;
    System::CMTEventProvider m_flaggedObjectChanged;
    System::CMTEventProvider m_enableChanged;
    Command m_objectChangedCommand{this, &CAudioPluginModel::NotifyObjectChanged};
    Command m_flaggedObjectChangedCommand{this, &CAudioPluginModel::NotifyFlaggedObjectChanged};
    Command m_enableChangedCommand{this, &CAudioPluginModel::NotifyEnableChanged};
};
} // namespace Orvik::Audio::Plugin
