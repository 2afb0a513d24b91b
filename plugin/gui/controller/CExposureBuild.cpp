/*
 * Fills a skin model with the named actions and values that a skin can bind to. Run() drives one
 * build: actions are first collected by name, while preset and GUI values are registered directly;
 * the plug-in's own model follows, then the collected actions with their ".enabled" flags, and
 * last any additional models. The ids the skin refers to act as a filter throughout, so wrappers
 * and setup commands for unused names are not even created. Actions remain owned by the
 * controller, which must keep them alive as long as the model uses them.
 */
#include "plugin/gui/controller/CExposureBuild.h"

#include "plugin/gui/ExposePluginModelToSkin.h"
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"
#include "plugin/gui/controller/CFunctionCommand.h"
#include "plugin/gui/controller/MIDISetupCommands.h"
#include "plugin/gui/settings/CPluginSettingsDialog.h"

#include "plugin/IAudioPluginModel.h"
#include "plugin/IMIDIController.h"
#include "plugin/PluginProductInfo.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/objects/CStringInfo.h"
#include "skin/model/ModelObjectExposure.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"
#include "skin/parser/skinmodel/TCaptureValueWrapper.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using Self = CAudioPluginSkinGUI;

using ExposedConstFlag = DataModel::TConstCaptureValueWrapper<Self, IConstParamInfo, CParamInfo, bool>;
using ExposedEnabledFlag =
    DataModel::TConstCaptureValueWrapper<Core::IConstEnable, IConstParamInfo, CParamInfo, bool>;
using ExposedConstText =
    DataModel::TConstCaptureValueWrapper<Self, IConstStringInfo, CStringInfo, const char*>;
using ExposedNumber = DataModel::TCaptureValueWrapper<Self, IConstParamInfo, CParamInfo, double, double>;
using ExposedText =
    DataModel::TCaptureValueWrapper<Self, IConstStringInfo, CStringInfo, const char*, const char*>;

// These are percent, the unit of GetZoomPercent(), not the factor the controller stores. They only
// describe the parameter to the skin; a value that is set also passes ClampZoomPercent(), so a new
// range has to be considered in both places.
constexpr double kZoomDefault = 100.0;
constexpr double kZoomMin = 70.0;
constexpr double kZoomMax = 200.0;
} // namespace

CExposureBuild::CExposureBuild(CAudioPluginSkinGUI& gui, AppEngine::ISkinModel& model)
    : m_gui(gui), m_model(model), m_exposure(model.GetReferencedIds())
{
}

bool CExposureBuild::Exposed(const std::string& name) const
{
    // A null set of ids means there is no filter, and every name counts as exposed.
    return m_exposure == nullptr || m_exposure->IsExposed(name.c_str());
}

// Only collects; RegisterNamed() does the registration. A null action is skipped, so callers can
// pass optional ones without a check. The pointer is borrowed, not owned.
void CExposureBuild::Add(const char* name, DataModel::Objects::IConstAction* action)
{
    if (action != nullptr && Exposed(name))
        m_named.emplace_back(name, action);
}

void CExposureBuild::Run()
{
    // Hands out plain pointers; m_actions keeps the ownership.
    auto action = [this](Self::EAction which) { return m_gui.m_actions[which].get(); };
    const IPluginGUIConnections& connections = m_gui.m_connections;
    Add("OpenMenu", action(Self::kOpenMenu));
    Add("OpenPresetsMenu", action(Self::kPresets));
    Add("DisplayAbout", action(Self::kAbout));
    Add("OpenManual", action(Self::kUserManual));
    if (*GetPluginWebAddress() != '\0')
        Add("OpenWebsite", action(Self::kCheckForUpdates));
    Add("OpenPresetSettings", action(Self::kPresetSettings));
    Add("OpenGlobalSettings", action(Self::kGlobalSettings));
    Add("Undo", m_gui.m_undo.get());
    Add("Redo", m_gui.m_redo.get());
    // Without a presets manager the skin gets neither the preset actions nor the "current_preset"
    // values.
    if (connections.GetPresetsManager() != nullptr)
    {
        Add("LoadPreset", action(Self::kLoad));
        Add("SavePreset", action(Self::kSaveAs));
        Add("SaveCurrentPreset", action(Self::kSave));
        Add("RevertCurrentPreset", action(Self::kRevert));
        Add("SaveAsDefaultPreset", action(Self::kSaveAsUserDefault));
        Add("NextPreset", action(Self::kNextPreset));
        Add("PreviousPreset", action(Self::kPreviousPreset));
        AddPresetValues();
    }
    Add("ResetPresetMIDISettings", action(Self::kUseGlobalControlSettings));
    Add("SavePresetMIDISettingsAsGlobal", action(Self::kSaveAsGlobalControlSettings));
    // Both checks are needed: AddSetupActions() dereferences the controller unchecked and gives
    // the proxy to each MIDI setup command as its source of the last message.
    if (connections.GetMIDIController() != nullptr && m_gui.m_midiProxy != nullptr)
        AddSetupActions();
    Add("gui.Reload", action(Self::kReloadSkin));
    AddGUIValues();

    ExposePluginModelToSkin(connections, m_model, m_exposure, &m_gui.m_widget.GetModelChangeNotifier(),
                            &m_gui.m_widget.GetChangeCounterIncrement(), &m_gui.m_clearUseGlobalInput,
                            &m_gui.m_clearUseGlobalOutput, m_gui.m_expose);
    // This has to follow the last Add(), since an action collected later would never reach the
    // model.
    RegisterNamed();
    if (IAudioPluginModel* models = connections.GetAdditionalModels())
    {
        for (AppEngine::ISkinModel* source :
             {models->GetModel(), models->GetSharedModel(), models->GetGlobalModel()})
        {
            // Each of the three models is optional, so a null one is passed over.
            if (source != nullptr)
                AppEngine::ExposeModelWithThreadProxies(m_model, *source, m_exposure);
        }
    }
}

void CExposureBuild::RegisterNamed()
{
    for (const Named& entry : m_named)
    {
        // The last argument is 0 for objects the controller goes on owning and 1 for the wrappers
        // created with new in this class, which nothing here deletes. Keep the two apart when
        // adding entries. The name needs no check here because Add() has already filtered it.
        m_model.RegisterObject(entry.first.c_str(), entry.second, m_exposure, 0);
        // "Undo" gives "Undo.enabled". The flag is filtered on its own, so a skin that uses only
        // the action gets no flag.
        const std::string enabledName = entry.first + ".enabled";
        if (!Exposed(enabledName))
            continue;
        // Reads the state from the action itself and follows its enable event, so SetEnabled()
        // calls in the controller reach the skin without further code.
        auto* flag = new ExposedEnabledFlag(entry.second, &Core::IConstEnable::IsEnabled,
                                            &entry.second->GetEnableChangedEvent(), nullptr);
        CParamInfo& info = flag->GetWritableInfo();
        // The info starts from the action's present state, 1.0 if enabled and 0.0 if not. The
        // texts are listed in the order of these values, "disabled" for 0 and "enabled" for 1.
        info = CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0,
                          entry.second->IsEnabled() ? 1.0 : 0.0, enabledName.c_str(), nullptr, nullptr,
                          new DataModel::Objects::CEnumToText("disabled;enabled", 0));
        m_model.RegisterObject(enabledName.c_str(), static_cast<DataModel::IConstCaptureParam*>(flag),
                               m_exposure, 1);
    }
}

void CExposureBuild::AddPresetValues()
{
    if (Exposed("current_preset.name"))
    {
        // A read-only text: it has a getter and the event that UpdateCurrentPresetInfo() fires
        // when the name differs, but no setter.
        auto* name = new ExposedConstText(&m_gui, &Self::GetPresetName, &m_gui.m_presetNameChanged, nullptr);
        name->GetWritableInfo() = CStringInfo("Preset Name", nullptr, "No Name");
        m_model.RegisterObject("current_preset.name", static_cast<DataModel::IConstCaptureString*>(name),
                               m_exposure, 1);
    }
    // Both paths differ only in id, getter and setter, so one loop serves them. They share the
    // current preset event, so setting either one also refreshes the other's readers.
    const std::pair<const char*, std::pair<const char* (Self::*)() const, void (Self::*)(const char*)>>
        paths[] = {
            {"current_preset.absolute_path", {&Self::GetPresetAbsolutePath, &Self::SetPresetAbsolutePath}},
            {"current_preset.path", {&Self::GetPresetRelativePath, &Self::SetPresetRelativePath}},
        };
    for (const auto& [id, access] : paths)
    {
        if (!Exposed(id))
            continue;
        auto* text =
            new ExposedText(&m_gui, access.first, access.second, &m_gui.m_currentPresetChanged, nullptr);
        text->GetWritableInfo() = CStringInfo("Preset Path", nullptr, "");
        m_model.RegisterObject(id, static_cast<DataModel::ICaptureString*>(text), m_exposure, 1);
    }
    if (Exposed("current_preset.modified"))
    {
        // Read-only as well, so a skin can show the modified mark but not clear it.
        auto* modified = new ExposedConstFlag(
            &m_gui, &Self::GetPresetModifiedValue, &m_gui.m_presetModifiedChanged, nullptr,
            CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 0.0, "Preset Modified"));
        m_model.RegisterObject("current_preset.modified",
                               static_cast<DataModel::IConstCaptureParam*>(modified), m_exposure, 1);
    }
}

void CExposureBuild::AddSetupAction(const std::string& name, Core::ICommand* command)
{
    auto action = std::make_unique<DataModel::Objects::CAction>(command, true);
    // The plain pointer is taken before the move. It stays valid, because moving the unique_ptr
    // and growing the vector do not move the action itself. The action is stored even if Add()
    // skipped it, and lives until DeleteSetupCommands().
    Add(name.c_str(), action.get());
    m_gui.m_setupActions.push_back(std::move(action));
}

void CExposureBuild::AddSetupActions()
{
    const IPluginGUIConnections& connections = m_gui.m_connections;
    IMIDIController& midi = *connections.GetMIDIController();
    Core::ICapture* capture = &m_gui.m_widget.GetSkinData();
    // One pass handles either the inputs or the outputs, so that settings, parameters, global flag
    // and names all come from the same side.
    const auto controls = [&](bool output)
    {
        Containers::IVector<IMIDICCSetting>& settings =
            output ? midi.GetOutputSettings() : midi.GetInputSettings();
        int count = settings.GetCount();
        // A plain function pointer lets both branches store their own lookup in one variable; that
        // works only while the lambdas capture nothing, which is why the connections are passed
        // in.
        const IConstParamInfo* (*info)(const IPluginGUIConnections&, int) = nullptr;
        if (output)
        {
            auto* params = connections.GetOutputParams();
            // Settings and parameters are paired by index, so only indexes present in both lists
            // are used: 8 settings and 5 parameters give 5 commands. A missing parameter list
            // gives 0, which also keeps the lookup below from being called on a null list.
            count = std::min(count, params != nullptr ? params->GetCount() : 0);
            info = [](const IPluginGUIConnections& c, int i)
            { return &c.GetOutputParams()->GetAt(i)->GetInfo(); };
        }
        else
        {
            auto* params = connections.GetInputParams();
            count = std::min(count, params != nullptr ? params->GetCount() : 0);
            info = [](const IPluginGUIConnections& c, int i)
            { return &c.GetInputParams()->GetAt(i)->GetInfo(); };
        }
        for (int index = 0; index < count; ++index)
        {
            // Index 0 of the inputs gives "Show_dsp.input0_ControlSetup". Skins refer to these
            // names, so changing the pattern breaks their bindings.
            const std::string name = std::string("Show_") + (output ? "dsp.output" : "dsp.input") +
                                     std::to_string(index) + "_ControlSetup";
            if (!Exposed(name))
                continue;
            Self::CMIDIAutomSetupCommand::CArguments arguments;
            // The arguments mostly point to members of the controller or to objects behind its
            // connections; all of these must outlive the command.
            arguments.owner = &m_gui.m_widget;
            arguments.exclusion = &m_gui.m_learnExclusion;
            arguments.setting = settings.GetAt(index);
            arguments.lastMessage = m_gui.m_midiProxy.get();
            arguments.info = info(connections, index);
            arguments.capture = capture;
            arguments.useGlobal =
                output ? connections.GetUseGlobalOutputSettings() : connections.GetUseGlobalInputSettings();
            arguments.output = output;
            arguments.listener = &m_gui.m_afterPresetChange;
            arguments.allControls = output ? &m_gui.m_openOutputSettings : &m_gui.m_openInputSettings;
            AddSetupAction(name, new Self::CMIDIAutomSetupCommand(arguments));
        }
    };
    controls(false);
    controls(true);
    if (Exposed("Show_AllControls_Setup"))
    {
        AddSetupAction(
            "Show_AllControls_Setup",
            new CFunctionCommand([this] { m_gui.OpenPresetSettings(CPluginSettingsDialog::kInputTab); }));
        // AddSetupAction() has just appended this action, so it is the last one; nothing may be
        // added in between.
        m_gui.m_setupActions.back()->GetActionInfo().SetName("Control Settings Window...");
    }
    const std::pair<const char*, IMIDIActionTriggerSetting*> triggers[] = {
        {"Next Preset", &midi.GetNextPresetTrigger()},
        {"Previous Preset", &midi.GetPreviousPresetTrigger()},
    };
    for (const auto& [title, setting] : triggers)
    {
        std::string name = std::string("Show_") + title + "_ControlSetup";
        // Ids carry no spaces: "Show_Next Preset_ControlSetup" becomes
        // "Show_NextPreset_ControlSetup". The title passed to the command below keeps its space.
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        if (!Exposed(name))
            continue;
        Self::CMIDITriggerSetupCommand::CArguments arguments;
        arguments.owner = &m_gui.m_widget;
        arguments.setting = setting;
        arguments.lastMessage = m_gui.m_midiProxy.get();
        arguments.title = title;
        arguments.capture = capture;
        arguments.exclusion = &m_gui.m_learnExclusion;
        arguments.listener = &m_gui.m_afterPresetChange;
        AddSetupAction(name, new Self::CMIDITriggerSetupCommand(arguments));
    }
}

void CExposureBuild::AddGUIValues()
{
    if (Exposed("gui.zoom"))
    {
        // No change event is given for the zoom. SetZoomPercent() asks for a skin reload instead,
        // and a value equal to the current one does nothing.
        auto* zoom = new ExposedNumber(
            &m_gui, &Self::GetZoomPercent, &Self::SetZoomPercent, nullptr, nullptr,
            CParamInfo(DataModel::Objects::kParamTypeReal, kZoomMin, kZoomMax, kZoomDefault, "Zoom", "%",
                       nullptr, new DataModel::Objects::CParamValueToText("%.0f", false, "{value}")));
        m_model.RegisterObject("gui.zoom", static_cast<DataModel::ICaptureParam*>(zoom), m_exposure, 1);
    }
    if (Exposed("gui.skin_file"))
    {
        // Held in a local so that the characters passed to CStringInfo below stay valid during the
        // call.
        const std::string global = m_gui.GetGlobalSkinPath();
        // As with the zoom, there is no change event: a newly accepted file leads to a reload, and
        // a refused one leaves the value as it was.
        auto* file =
            new ExposedText(&m_gui, &Self::GetSkinFileValue, &Self::SetSkinFileValue, nullptr, nullptr);
        file->GetWritableInfo() = CStringInfo("Skin File", nullptr, global.c_str());
        m_model.RegisterObject("gui.skin_file", static_cast<DataModel::ICaptureString*>(file), m_exposure, 1);
    }
}
} // namespace Orvik::Audio::Plugin
