#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel::Objects
{
class CAction;
class IConstAction;
} // namespace Orvik::DataModel::Objects

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::AppEngine
{
class ISkinModel;
class ISkinModelExposure;
} // namespace Orvik::AppEngine

namespace Orvik::Audio::Plugin
{
class CAudioPluginSkinGUI;

// One offer of the controller's objects to a skin being built, after its
// pre-parse: its actions with their ".enabled" companions, the current
// preset values, the MIDI setup actions, "gui.zoom" and "gui.skin_file",
// then the plug-in's own objects and its models. Only what the skin refers
// to is made.
class CExposureBuild
{
public:
    CExposureBuild(CAudioPluginSkinGUI& gui, AppEngine::ISkinModel& model);
    void Run();

private:
    using Named = std::pair<std::string, DataModel::Objects::IConstAction*>;

    bool Exposed(const std::string& name) const;
    void Add(const char* name, DataModel::Objects::IConstAction* action);
    void AddPresetValues();
    void AddSetupActions();
    void AddSetupAction(const std::string& name, Core::ICommand* command);
    void AddGUIValues();
    void RegisterNamed();

    CAudioPluginSkinGUI& m_gui;
    AppEngine::ISkinModel& m_model;
    const AppEngine::ISkinModelExposure* m_exposure;
    std::vector<Named> m_named;
};
} // namespace Orvik::Audio::Plugin
