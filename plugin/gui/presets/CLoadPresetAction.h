#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "system/CPostedWorkGuard.h"

#include <string>
#include <vector>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::Audio::Plugin
{
class CAudioPluginSkinGUI;

// The skin action "LoadPresetFile": loads the preset file of its "file_path"
// attribute, or the current text of the string object "file_path_string_id"
// names, resolved against the folders of "root_path" (separated by ';'),
// with the "load_context" ("Preset" when absent) as the reader's context.
// The load is posted to the model's thread, so it runs after the event that
// triggered it; only a file the controller admits is loaded, and a refused
// or failed load shows nothing.
class CLoadPresetAction : public AppEngine::CBaseCustomAction
{
public:
    CLoadPresetAction(CAudioPluginSkinGUI& controller, const Containers::IConstNamedAttributes& attributes);

    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    const std::string& GetFilePath() const { return m_filePath; }
    const std::string& GetLoadContext() const { return m_loadContext; }
    const std::vector<std::string>& GetRootPaths() const { return m_rootPaths; }
    // The path a run loads now, roots resolved; "" when the controller does
    // not admit it.
    std::string ResolvePath() const;

private:
    void Load();

    CAudioPluginSkinGUI& m_controller;
    std::string m_filePath;
    std::string m_loadContext;
    std::string m_filePathStringId;
    std::vector<std::string> m_rootPaths;
    const DataModel::IConstCaptureString* m_filePathString = nullptr;
    System::IThreadInvoker* m_invoker = nullptr;
    // Loads still queued when the action goes do nothing.
    System::CPostedWorkGuard m_posted;
};

// Makes the "LoadPresetFile" actions of one controller.
class CLoadPresetActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    explicit CLoadPresetActionFactory(CAudioPluginSkinGUI& controller) : m_controller(controller) {}

    ICustomActionFactory* Clone() const override { return new CLoadPresetActionFactory(m_controller); }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
    {
        return CreateLoadPresetAction(attributes);
    }
    // The same, typed; owned by the caller.
    CLoadPresetAction* CreateLoadPresetAction(const Containers::IConstNamedAttributes& attributes);

private:
    CAudioPluginSkinGUI& m_controller;
};
} // namespace Orvik::Audio::Plugin
