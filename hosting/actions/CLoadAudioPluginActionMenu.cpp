/*
 * Builds the slot's popup menu and shows it at the mouse position. ShowPluginMenu lets
 * BuildPluginMenu fill a local menu, tracks it, and afterwards detaches the directory menu, which
 * lives on between openings. Which entries appear depends on three things: whether the slot holds
 * a value, whether an instance is running, and whether there is a property to write to. Helpers
 * add the sub-menus for presets, parameter mapping, MIDI routing and oversampling, passing long
 * lists through CGroupedEntries. The callbacks capture the action, indexes and states read while
 * building, so check marks and toggles reflect the moment the menu was opened.
 */
#include "hosting/actions/CLoadAudioPluginAction.h"

#include "hosting/PluginModuleFormats.h"
#include "hosting/actions/CParamsMappingTable.h"
#include "hosting/actions/CSharedFolderMenu.h"
#include "hosting/actions/SlotValue.h"

#include "datamodel/objects/CAction.h"
#include "dsp/CMIDIRoutingTable.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/core/IEventProvider.h"
#include "gui/IWidget.h"
#include "gui/WindowGeometry.h"
#include "gui/controls/CMenu.h"
#include "gui/controls/CPopupMenu.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessingOptions.h"
#include "plugin/IAudioProcessor.h"
#include "plugin/IPreset.h"
#include "plugin/gui/controller/CFunctionCommand.h"
#include "skin/app/CDirectoryMenuBuilder.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The slot's menu: rebuilt from the current state each time it opens, its
// entries running the action's commands while it is shown.
namespace Orvik::Audio::PluginHost
{
namespace
{
using DataModel::Objects::CAction;

// Upper limit for presets and for parameters in one menu. The parameter menu adds a hint line when
// it cuts off; the preset menu simply ends.
constexpr int kMaxListedEntries = 8000;
// Both the size of a group and the threshold: a list of up to 20 entries is not grouped.
constexpr int kGroupSize = 20;
constexpr int kMIDIChannels = 16;
// Must have the same value as the plug-in endpoint used when routes are created, or existing
// connections would show up unmarked.
constexpr int kMenuPluginEndpoint = 1;

// Wraps the callback in a command and the command in an action, since menus take actions. The
// caller must hand the result to a menu that owns it.
CAction* NewEntry(const char* text, std::function<void()> run)
{
    auto* entry = new CAction(new Plugin::CFunctionCommand(std::move(run)), true);
    entry->GetActionInfo().SetName(text);
    return entry;
}

// Appends an owned entry; its position.
int AddEntry(GUI::IMenu& menu, const char* text, std::function<void()> run, bool enabled = true,
             bool checked = false)
{
    CAction* entry = NewEntry(text, std::move(run));
    entry->SetEnabled(enabled);
    const int position = menu.AddCommandItem(entry, true, nullptr);
    // Check marks are set by position, so the entry has to be in the menu first.
    if (checked)
    {
        menu.SetItemChecked(position, true);
    }
    return position;
}

// Passes ownership of the sub-menu to the menu. Its enabled and checked states belong to the
// parent's entry, which is why they are set by position after adding.
int AddSubMenu(GUI::IMenu& menu, GUI::IMenu* subMenu, bool enabled, bool checked)
{
    const int position = menu.AddSubMenu(subMenu, true);
    menu.SetItemEnabled(position, enabled);
    menu.SetItemChecked(position, checked);
    return position;
}

// Appends long lists in sub-menus of groupSize entries, each named after its
// first entry followed by " ..."; with groupSize 0 or less, to the menu itself.
class CGroupedEntries
{
public:
    // Keeps a reference, so the menu must outlive this object.
    CGroupedEntries(GUI::IMenu& menu, int groupSize) : m_menu(menu), m_groupSize(groupSize) {}

    // A checked entry checks its group's own entry too.
    void Add(CAction* entry, bool checked)
    {
        GUI::IMenu* target = &m_menu;
        if (m_groupSize > 0)
        {
            // A full group is let go here and the next one is opened below. With a size of 20, 45
            // entries give groups of 20, 20 and 5.
            if (m_group != nullptr && m_group->GetItemCount() >= m_groupSize)
            {
                m_group = nullptr;
            }
            if (m_group == nullptr)
            {
                const std::string name = std::string(entry->GetInfo().GetName()) + " ...";
                m_group = new GUI::CMenu(name.c_str());
                m_groupPosition = m_menu.AddSubMenu(m_group, true);
            }
            target = m_group;
        }
        const int position = target->AddCommandItem(entry, true, nullptr);
        if (checked)
        {
            target->SetItemChecked(position, true);
            if (target != &m_menu)
            {
                m_menu.SetItemChecked(m_groupPosition, true);
            }
        }
    }

private:
    GUI::IMenu& m_menu;
    int m_groupSize;
    // The group being filled, or null before the first entry. It belongs to m_menu, so dropping
    // the pointer frees nothing.
    GUI::IMenu* m_group = nullptr;
    // Position of the current group in m_menu, needed to check the group's entry; -1 until a group
    // exists.
    int m_groupPosition = -1;
};

// False also when the format is not registered in this module, so callers need no check of their
// own.
bool HasValueOfFormat(const DataModel::Objects::IDynamicPropertyValue& value, const char* kind)
{
    const CPluginModuleFormat* format = FindPluginModuleFormat(kind);
    return format != nullptr && value.GetInterface(format->valueTypeId) != nullptr;
}

// Null stands for a missing property as well as for a value without the interface, which lets
// callers test both with one if.
template <class Interface> const Interface* MenuValueAs(const DataModel::ICaptureCustomProperty* property)
{
    return property != nullptr ? static_cast<const Interface*>(
                                     property->GetValue().GetInterface(Runtime::TTypeIdentity<Interface>::Id))
                               : nullptr;
}

// The format must take exactly one double. Text beyond 63 characters is cut off, and the result is
// terminated either way.
std::string Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}
} // namespace

void CLoadAudioPluginAction::ShowPluginMenu()
{
    if (m_pluginPropertyView == nullptr || m_sampleRateParam == nullptr)
    {
        return;
    }
    GUI::CPopupMenu menu;
    const bool folderAdded = BuildPluginMenu(menu);
    if (folderAdded)
    {
        // Listens only while the menu is up. The directory menu is reused, so without the removal
        // below each opening would leave another listener behind and a chosen file would be
        // reported repeatedly.
        m_directoryMenu->GetMenu().GetItemSelectedEvent().AddListener(&m_fileChosenCommand);
    }
    if (m_skinWidget != nullptr)
    {
        m_menuPosition = GUI::GetMouseScreenPosition();
        if (m_guiLock != nullptr)
        {
            // The lock is held for the whole time the menu is tracked, not just while it opens.
            const Core::CScopedLock lock(*m_guiLock);
            menu.TrackForWidget(m_skinWidget, m_menuPosition);
        }
        else
        {
            menu.TrackForWidget(m_skinWidget, m_menuPosition);
        }
    }
    if (folderAdded)
    {
        m_directoryMenu->GetMenu().GetItemSelectedEvent().RemoveAllOf(&m_fileChosenCommand);
        m_directoryMenu->GetBuilder().Disconnect();
    }
}

// Returns true if the directory menu was attached, which tells the caller to listen to it and to
// disconnect it later. The sample rate parameter is required here because AddOptionEntries reads
// it without a check.
bool CLoadAudioPluginAction::BuildPluginMenu(GUI::IMenu& menu)
{
    if (m_pluginPropertyView == nullptr || m_sampleRateParam == nullptr)
    {
        return false;
    }
    const DataModel::Objects::IDynamicPropertyValue& viewValue = m_pluginPropertyView->GetValue();
    const IAudioPluginPropertyValue* slotValue = PluginValueOf(viewValue);
    // A slot can hold a value without a running instance, so set and running are kept apart: some
    // entries need just the value, others a live plug-in.
    const bool set = slotValue != nullptr;
    // An instance that threw is never called again, so it counts as not
    // running: building the menu would call it.
    Plugin::IAudioPlugin* plugin =
        slotValue != nullptr && slotValue->HasPluginFailed() ? nullptr : GetRunningPlugin();
    const bool running = plugin != nullptr;
    const bool writable = m_pluginProperty != nullptr;

    if (set && writable)
    {
        // Without an instance there is no editor to show or hide, so the same command is labelled
        // "More Info".
        const char* editorText = !running ? "More Info" : IsEditorShown() ? "Hide Editor" : "Show Editor";
        AddEntry(menu, editorText, [this] { ToggleEditor(); });
        // Relocating is offered only for a value whose plug-in isn't running, and the format of
        // the value decides which command is used.
        if (!running && HasValueOfFormat(viewValue, "VST"))
        {
            AddEntry(menu, "Relocate...", [this] { RelocateVSTPlugin(); });
        }
        if (!running && HasValueOfFormat(viewValue, "VST3"))
        {
            AddEntry(menu, "Relocate...", [this] { RelocateVST3Plugin(); });
        }
        // The entry stays visible but disabled without an instance; the && keeps the null plug-in
        // from being called for its bypass state.
        AddEntry(
            menu, "Bypass", [this] { ToggleBypass(); }, running,
            running && plugin->GetProcessor().IsBypassed());
    }
    if (running)
    {
        AddPresetsMenu(menu, *plugin);
        if (writable)
        {
            AddEntry(menu, "Cut", [this] { CutPlugin(); });
        }
        if (m_config.copyPasteEnabled)
        {
            AddEntry(menu, "Copy", [this] { CopyPlugin(); });
        }
        if (m_saveObjectAction != nullptr)
        {
            // Wraps a command the slot keeps as a member, hence false here where NewEntry passes
            // true for a command made just for its entry. The wrapper itself still belongs to the
            // menu.
            auto* save = new CAction(m_saveObjectAction, false);
            save->GetActionInfo().SetName("Save As...");
            menu.AddCommandItem(save, true, nullptr);
        }
        if (m_showEditorParam != nullptr)
        {
            AddEntry(menu, "Center Editor", [this] { CenterEditorWindow(); });
        }
    }
    bool folderAdded = false;
    if (writable)
    {
        if (set)
        {
            menu.AddSeparator();
        }
        if (m_directoryMenu != nullptr)
        {
            AppEngine::CDirectoryMenuBuilder& builder = m_directoryMenu->GetBuilder();
            // Rebuilt before the items are counted below, so that the entry is enabled or disabled
            // by the folder's present content.
            builder.Rebuild();
            builder.SetFilePathString(&m_loadSaveFileString);
            GUI::IMenu& folder = m_directoryMenu->GetMenu();
            // False leaves ownership with m_directoryMenu; the popup is destroyed after each use
            // and must not take this menu with it.
            const int position = menu.AddSubMenu(&folder, false);
            menu.SetItemEnabled(position, folder.GetItemCount() > 0);
            folderAdded = true;
        }
        AddEntry(menu, "Load VST...", [this] { LoadVSTPlugin(); });
        // Only a module that links the VST 3 host can load its bundles.
        if (FindPluginModuleFormat("VST3") != nullptr)
        {
            AddEntry(menu, "Load VST3...", [this] { LoadVST3Plugin(); });
        }
        if (m_config.copyPasteEnabled)
        {
            // Asked once and used for both paste entries; the second one also needs a parameter
            // map to paste.
            const bool canPaste = CanPastePlugin();
            AddEntry(
                menu, "Paste", [this] { PastePlugin(); }, canPaste);
            if (m_paramMappingProperty != nullptr)
            {
                AddEntry(
                    menu, "Paste with Map", [this] { PastePluginWithMap(); },
                    canPaste && CanPasteParamsMap());
            }
        }
        if (set)
        {
            AddEntry(menu, "Remove Plug-in", [this] { RemovePlugin(); });
        }
    }
    menu.AddSeparator();
    if (running)
    {
        if (m_paramMappingProperty != nullptr && m_pluginMappingIndex != -1 && set)
        {
            AddParamsMapMenu(menu, *plugin);
        }
        if (m_midiRoutingProperty != nullptr && m_pluginMappingIndex != -1)
        {
            AddMIDIMenus(menu);
        }
        if (writable)
        {
            AddEntry(menu, "Audio I/O...", [this] { ShowAudioIOWindow(); });
        }
        AddOptionEntries(menu);
        menu.AddSeparator();
        if (m_pluginNameString != nullptr && m_pluginCustomNameString != nullptr)
        {
            AddEntry(menu, "Rename...", [this] { RenamePlugin(); });
        }
        if (m_colorRedParam != nullptr && m_colorGreenParam != nullptr && m_colorBlueParam != nullptr)
        {
            AddEntry(menu, "Select Color...", [this] { SelectPluginColor(); });
        }
    }
    // "Auto Scale Plugin Window" is not offered: a foreign editor window
    // cannot be scaled here. The value keeps and stores the flag.
    AddEntry(
        menu, "Track Undo", [this] { ToggleTrackUndo(); }, true, m_trackUndo.load());
    return folderAdded;
}

// A preset loader and a preset saver are optional and checked separately, and the plug-in's own
// presets are listed after them. The sub-menu is always added, but disabled if it would be empty.
void CLoadAudioPluginAction::AddPresetsMenu(GUI::IMenu& menu, Plugin::IAudioPlugin& plugin)
{
    auto* presetsMenu = new GUI::CMenu("Presets");
    const bool canLoad = plugin.GetPresetFileLoader() != nullptr;
    const bool canSave = plugin.GetPresetFileSaver() != nullptr;
    if (canLoad)
    {
        AddEntry(*presetsMenu, "Load Preset...", [this] { OpenPresetFile(); });
    }
    if (canSave)
    {
        AddEntry(*presetsMenu, "Save Preset As...", [this] { SavePresetFile(); });
    }
    Containers::IVector<Plugin::IPreset>& presets = plugin.GetPresets();
    const int count = presets.GetCount();
    // The separator is needed only when there are entries on both sides of it.
    if ((canLoad || canSave) && count > 0)
    {
        presetsMenu->AddSeparator();
    }
    // 20 presets are listed directly, while 21 make one group of 20 and another with a single
    // entry.
    CGroupedEntries entries(*presetsMenu, count > kGroupSize ? kGroupSize : 0);
    for (int i = 0; i < count && i < kMaxListedEntries; ++i)
    {
        Plugin::IPreset* preset = presets.GetAt(i);
        if (preset != nullptr)
        {
            // The callback holds a bare pointer, so the preset must stay alive until the menu is
            // closed.
            entries.Add(NewEntry(preset->GetName(), [preset] { preset->Load(); }), false);
        }
    }
    AddSubMenu(menu, presetsMenu, count > 0 || canLoad || canSave, false);
}

// Turns the table around first: it is stored by control, while the menu runs by parameter and
// needs each one's control. Choosing a parameter toggles its mapping through AssignParameter.
void CLoadAudioPluginAction::AddParamsMapMenu(GUI::IMenu& menu, Plugin::IAudioPlugin& plugin)
{
    Plugin::IAudioProcessor::CParams& params = plugin.GetProcessor().GetParams();
    const int count = params.GetCount();
    // The mapping control of each parameter: the first list naming it wins.
    std::vector<int> assigned(static_cast<std::size_t>(count), -1);
    bool anyAssigned = false;
    if (const auto* table = MenuValueAs<CParamsMappingTable>(m_paramMappingProperty))
    {
        for (int list = 0; list < table->GetCount(); ++list)
        {
            for (int entry = 0; entry < (*table)[list].GetCount(); ++entry)
            {
                const CParamsMappingTable::PluginParamIndex& mapped = (*table)[list][entry];
                // The range test keeps stale indexes from reaching past the vector, as a stored
                // table may name parameters this plug-in doesn't have.
                if (mapped.pluginPropIndex == m_pluginMappingIndex && mapped.paramIndex >= 0 &&
                    mapped.paramIndex < count && assigned[static_cast<std::size_t>(mapped.paramIndex)] == -1)
                {
                    assigned[static_cast<std::size_t>(mapped.paramIndex)] = list;
                    anyAssigned = true;
                }
            }
        }
    }
    auto* mapMenu = new GUI::CMenu("Params Map");
    AddEntry(*mapMenu, "Map All Params", [this] { MapAllParameters(); });
    AddEntry(
        *mapMenu, m_learnMode ? "Learn Mode (On)" : "Learn Mode (Off)", [this] { ToggleLearnMode(); }, true,
        m_learnMode);
    // -1 is the value that makes MapParameterInTable remove this plug-in from each list; other
    // plug-ins keep their entries.
    AddEntry(*mapMenu, "Reset All Assignments", [this] { AssignParameter(-1); });
    mapMenu->AddSeparator();
    CGroupedEntries entries(*mapMenu, count > kGroupSize ? kGroupSize : 0);
    const int controls = static_cast<int>(m_mappingParams.size());
    for (int i = 0; i < count && i < kMaxListedEntries; ++i)
    {
        const DataModel::ICaptureParam* param = params.GetAt(i);
        std::string text = param != nullptr ? param->GetInfo().GetName() : "";
        const int control = assigned[static_cast<std::size_t>(i)];
        if (control >= 0)
        {
            // A parameter "Cutoff" on control 3 named "Macro" reads "Cutoff (Macro)". If that
            // control is missing, the text is "Cutoff (Assign # 3)", with the index counted from
            // 0.
            text += control < controls && m_mappingParams[static_cast<std::size_t>(control)] != nullptr
                        ? " (" +
                              std::string(
                                  m_mappingParams[static_cast<std::size_t>(control)]->GetInfo().GetName()) +
                              ")"
                        : " (Assign # " + std::to_string(control) + ")";
        }
        // A checked entry unmaps its parameter when chosen, because AssignParameter toggles.
        entries.Add(NewEntry(text.c_str(), [this, i] { AssignParameter(i); }), control >= 0);
    }
    if (count > kMaxListedEntries)
    {
        mapMenu->AddTextItem("More Params Available... Use learn!", nullptr);
    }
    AddSubMenu(menu, mapMenu, count > 0, anyAssigned);
}

// Reads the routing table into flags per port and per channel, then builds one sub-menu for inputs
// and one for outputs. A direction without ports gets no sub-menu.
void CLoadAudioPluginAction::AddMIDIMenus(GUI::IMenu& menu)
{
    const int inputs = static_cast<int>(m_config.midiInputPorts.size());
    const int outputs = static_cast<int>(m_config.midiOutputPorts.size());
    if (inputs == 0 && outputs == 0)
    {
        return;
    }
    // Channel 0 stands for all channels.
    std::vector<std::vector<bool>> inputChannels(static_cast<std::size_t>(inputs),
                                                 std::vector<bool>(kMIDIChannels + 1, false));
    // A port counts as connected whichever channel its route uses; the channel flags above hold
    // the detail.
    std::vector<bool> inputConnected(static_cast<std::size_t>(inputs), false);
    std::vector<bool> outputConnected(static_cast<std::size_t>(outputs), false);
    if (const auto* table = MenuValueAs<MIDI::CMIDIRoutingTable>(m_midiRoutingProperty))
    {
        for (const MIDI::CMIDIRoutingTable::MIDIConnection& route : table->GetConnections())
        {
            if (route.destinationType == kMenuPluginEndpoint &&
                route.destinationIndex == m_pluginMappingIndex && route.sourceIndex >= 0 &&
                route.sourceIndex < inputs)
            {
                const auto port = static_cast<std::size_t>(route.sourceIndex);
                inputConnected[port] = true;
                // The inner vectors have 17 elements, 0 to 16. A route with a channel outside that
                // range still marks its port, but no channel entry.
                if (route.channel >= 0 && route.channel <= kMIDIChannels)
                {
                    inputChannels[port][static_cast<std::size_t>(route.channel)] = true;
                }
            }
            if (route.sourceType == kMenuPluginEndpoint && route.sourceIndex == m_pluginMappingIndex &&
                route.destinationIndex >= 0 && route.destinationIndex < outputs)
            {
                outputConnected[static_cast<std::size_t>(route.destinationIndex)] = true;
            }
        }
    }
    const auto count = [](const std::vector<bool>& flags)
    { return std::count(flags.begin(), flags.end(), true); };
    if (inputs > 0)
    {
        // Counts ports, not routes: two channels routed from one port count as 1. "All Inputs" is
        // therefore checked once each port has some route, even if it is for a single channel.
        const auto connected = count(inputConnected);
        auto* inputMenu = new GUI::CMenu("MIDI Input");
        AddEntry(
            *inputMenu, "None",
            [this] {
                // Port -1 addresses the ports as a whole; a port's own "None" entry passes its
                // index instead.
                DisconnectMIDIInput({-1, 0});
            },
            true, connected == 0);
        AddEntry(
            *inputMenu, "All Inputs",
            [this] {
                ConnectMIDIInput({-1, 0});
            },
            true, connected == inputs);
        inputMenu->AddSeparator();
        for (int port = 0; port < inputs; ++port)
        {
            const auto index = static_cast<std::size_t>(port);
            auto* portMenu = new GUI::CMenu(m_config.midiInputPorts[index].c_str());
            AddEntry(
                *portMenu, "None",
                [this, port] {
                    DisconnectMIDIInput({port, 0});
                },
                true, !inputConnected[index]);
            AddEntry(
                *portMenu, "All Channels",
                [this, port] {
                    ConnectMIDIInput({port, 0});
                },
                true, inputChannels[index][0]);
            portMenu->AddSeparator();
            for (int channel = 1; channel <= kMIDIChannels; ++channel)
            {
                // Channel 0 has its own flag, so a port routed on all channels checks "All
                // Channels" and leaves 1 to 16 unchecked. The state is captured by the callback,
                // so choosing an entry reverses what the menu showed.
                const bool marked = inputChannels[index][static_cast<std::size_t>(channel)];
                const std::string text = "Channel " + std::to_string(channel);
                AddEntry(
                    *portMenu, text.c_str(),
                    [this, port, channel, marked]
                    {
                        if (marked)
                        {
                            DisconnectMIDIInput({port, channel});
                        }
                        else
                        {
                            ConnectMIDIInput({port, channel});
                        }
                    },
                    true, marked);
            }
            AddSubMenu(*inputMenu, portMenu, true, inputConnected[index]);
        }
        AddSubMenu(menu, inputMenu, true, connected > 0);
    }
    if (outputs > 0)
    {
        const auto connected = count(outputConnected);
        auto* outputMenu = new GUI::CMenu("MIDI Output");
        AddEntry(
            *outputMenu, "None", [this] { DisconnectMIDIOutput(-1); }, true, connected == 0);
        AddEntry(
            *outputMenu, "All Outputs", [this] { ConnectMIDIOutput(-1); }, true, connected == outputs);
        outputMenu->AddSeparator();
        for (int port = 0; port < outputs; ++port)
        {
            // Outputs have no channel level: a route to the port marks it whatever its channel,
            // and the entry switches the port as a whole.
            const bool marked = outputConnected[static_cast<std::size_t>(port)];
            AddEntry(
                *outputMenu, m_config.midiOutputPorts[static_cast<std::size_t>(port)].c_str(),
                [this, port, marked]
                {
                    if (marked)
                    {
                        DisconnectMIDIOutput(port);
                    }
                    else
                    {
                        ConnectMIDIOutput(port);
                    }
                },
                true, marked);
        }
        AddSubMenu(menu, outputMenu, true, connected > 0);
    }
}

// Looks for two independent interfaces in the property's value, so either part can appear without
// the other. Without a property nothing is added.
void CLoadAudioPluginAction::AddOptionEntries(GUI::IMenu& menu)
{
    if (const auto* value = MenuValueAs<IAudioPluginPropertyValue>(m_pluginProperty))
    {
        const double baseRate = m_sampleRateParam->GetValue();
        const double ratio = value->GetOversamplingRatio();
        const int quality = value->GetOversamplingQuality();
        auto* oversampling = new GUI::CMenu("Oversampling");
        const std::pair<const char*, double> ratios[] = {{"None (%.0f Hz)", 1.0},
                                                         {"2x (%.0f Hz)", 2.0},
                                                         {"4x (%.0f Hz)", 4.0},
                                                         {"8x (%.0f Hz)", 8.0},
                                                         {"16x (%.0f Hz)", 16.0}};
        for (const auto& ratioEntry : ratios)
        {
            // Copied into a local because the callback runs after this function has returned, when
            // the array is gone.
            const double choice = ratioEntry.second;
            // The label shows the resulting rate: with a base rate of 48000, the 4x entry reads
            // "4x (192000 Hz)". A ratio outside the list, such as 3.0, checks none of the entries,
            // though the sub-menu itself is checked for any ratio other than 1.0.
            AddEntry(
                *oversampling, Printed(ratioEntry.first, baseRate * choice).c_str(),
                [this, choice] { SetOversamplingRatio(choice); }, true, ratio == choice);
        }
        oversampling->AddSeparator();
        // The position in this array is the quality value passed to SetOversamplingQuality, so the
        // order must not change.
        const char* qualities[] = {"Fast Oversampling", "Normal Quality", "Best Quality"};
        for (int choice = 0; choice < 3; ++choice)
        {
            AddEntry(
                *oversampling, qualities[choice], [this, choice] { SetOversamplingQuality(choice); }, true,
                quality == choice);
        }
        AddSubMenu(menu, oversampling, true, ratio != 1.0);
    }
    if (const auto* options = MenuValueAs<Plugin::IAudioProcessingOptions>(m_pluginProperty))
    {
        // The check mark is the inverse of the stored flag: suspending on silence is on when the
        // tail is not infinite.
        AddEntry(
            menu, "Suspend On Silence", [this] { ToggleSuspendOnSilence(); }, true,
            !options->IsInfiniteTail());
    }
}
} // namespace Orvik::Audio::PluginHost
