/*
 * Translates the string attributes of a skin element into the configuration of one
 * CLoadAudioPluginAction. CreateAction copies ids, texts and lists one after the other, through
 * small helpers that supply fallbacks and limit list lengths. When loading and saving are asked
 * for, it gathers a second attribute set, reduces its folders to the readable ones and builds the
 * save action, the load action and the folder menu from that one reduced set. The factory's
 * message log is read while the action is made, so it has to be set before CreateAction runs.
 */
#include "hosting/actions/CLoadAudioPluginActionFactory.h"

#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/CLoadAudioPluginAction.h"
#include "hosting/actions/CSharedFolderMenu.h"

#include "skin/model/SplitList.h"
#include "skin/ui/GUIActionFactories.h"
#include "system/CAllowedFolders.h"

#include "foundation/containers/CNamedAttributes.h"

#include <memory>

namespace Orvik::Audio::PluginHost
{
namespace
{
// The list's items, at most kMaxListItems; a leading ";" gives an empty first item.
std::vector<std::string> ListAttribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    std::vector<std::string> items = AppEngine::SplitList(attributes.GetValue(name));
    // Bounds what a skin can put into the configuration: of 5000 items the first 4096 stay, in
    // their order, and the rest are dropped silently.
    if (items.size() > static_cast<std::size_t>(CLoadAudioPluginActionFactory::kMaxListItems))
    {
        items.resize(static_cast<std::size_t>(CLoadAudioPluginActionFactory::kMaxListItems));
    }
    return items;
}

// The fallback replaces an empty text, so an attribute that is present but empty ends up with the
// default too.
std::string TextOr(const Containers::IConstNamedAttributes& attributes, const char* name,
                   const char* fallback)
{
    const std::string text = AttributeText(attributes, name);
    return text.empty() ? fallback : text;
}

// Only the folders that the skin may read stay in "directories".
void KeepReadableFolders(Containers::CNamedAttributes& attributes, const System::CAllowedFolders* folders)
{
    // The list is rebuilt in its old order with a ";" only between kept items: from "A;B;C" with B
    // refused comes "A;C".
    std::string kept;
    for (const std::string& folder : ListAttribute(attributes, "directories"))
    {
        // Empty items are dropped before MayRead is asked about them.
        if (!folder.empty() && folders != nullptr && folders->MayRead(folder.c_str()))
        {
            kept += (kept.empty() ? "" : ";") + folder;
        }
    }
    // Written even when nothing was kept, so that refused folders never remain in the attribute
    // for its later readers.
    attributes.SetAttribute("directories", kept.c_str());
}

// Takes an rvalue so that callers can pass a temporary factory, which lives just long enough to
// make one action. The log goes in first, so the factory already has it while it creates the
// action.
AppEngine::ICustomAction* MakeObjectAction(AppEngine::CBaseCustomActionFactory&& factory,
                                           const Containers::IConstNamedAttributes& attributes,
                                           Core::IMessageLog* log)
{
    factory.SetMessageLog(log);
    return factory.CreateAction(attributes);
}
} // namespace

CLoadAudioPluginActionFactory::CLoadAudioPluginActionFactory(Core::ILock* guiLock,
                                                             Core::ICommand* changeCommand,
                                                             const System::CAllowedFolders* folders)
    : m_guiLock(guiLock), m_changeCommand(changeCommand), m_folders(folders)
{
}

// The copy uses the same lock, command and folders as this factory, so those objects must outlive
// both.
CLoadAudioPluginActionFactory* CLoadAudioPluginActionFactory::Clone() const
{
    return new CLoadAudioPluginActionFactory(m_guiLock, m_changeCommand, m_folders);
}

AppEngine::ICustomAction*
CLoadAudioPluginActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    // Owned here until the end, so an exception while the attributes are read does not leak the
    // half-configured action.
    auto action = std::make_unique<CLoadAudioPluginAction>(m_guiLock, m_changeCommand);
    CLoadAudioPluginAction::CConfiguration& config = action->GetConfiguration();
    config.pluginPropertyId = AttributeText(attributes, "plugin_property_id");
    // Only these two ids have defaults; the other ids stay empty when the skin gives no text for
    // them.
    config.sampleRateParamId = TextOr(attributes, "sample_rate_param_id", "dsp.sample_rate");
    config.maxBlockSizeParamId = TextOr(attributes, "max_block_size_param_id", "dsp.max_block_size");
    action->SetPluginMappingIndex(attributes.GetInt("plugin_param_mapping_index", -1));
    config.pluginNameStringId = AttributeText(attributes, "plugin_name_string_id");
    config.pluginCustomNameStringId = AttributeText(attributes, "plugin_custom_name_string_id");
    config.pluginErrorParamId = AttributeText(attributes, "plugin_error_param_id");
    config.pluginBypassParamId = AttributeText(attributes, "plugin_bypass_param_id");
    config.showEditorParamId = AttributeText(attributes, "plugin_show_editor_param_id");
    config.editorHPositionParamId = AttributeText(attributes, "plugin_editor_h_position_param_id");
    config.editorVPositionParamId = AttributeText(attributes, "plugin_editor_v_position_param_id");
    config.pluginLoadedParamId = AttributeText(attributes, "plugin_loaded_param_id");
    config.trackUndoParamId = AttributeText(attributes, "track_plugin_undo_param_id");
    config.pluginColorId = AttributeText(attributes, "plugin_color_id");
    config.alwaysOnTopParamId = AttributeText(attributes, "always_on_top_param_id");
    config.vstPathStringId = AttributeText(attributes, "vst_path_string_id");
    config.messageStringId = AttributeText(attributes, "message_string_id");
    config.paramMappingPropertyId = AttributeText(attributes, "param_mapping_property_id");
    config.midiRoutingPropertyId = AttributeText(attributes, "midi_routing_property_id");
    config.displayPrefix = AttributeText(attributes, "display_prefix");
    config.genericEditorSkinPath = AttributeText(attributes, "generic_editor_skin_path");
    // Tested by negation, so copy and paste stay on unless the attribute reads as false.
    config.copyPasteEnabled = !attributes.IsFalse("enable_copy_paste");
    config.copyPasteExtraObjectId = AttributeText(attributes, "copy_paste_extra_object_id");
    // Read directly and not with TextOr, because an empty text is a valid choice here: only a
    // missing attribute gives "No Plug-in".
    const char* noPlugin = attributes.GetValue("no_plugin_string");
    config.noPluginText = noPlugin != nullptr ? noPlugin : "No Plug-in";
    config.mappingParamIds = ListAttribute(attributes, "mapping_parameters_ids");
    config.mappingParamNameStringIds = ListAttribute(attributes, "mapping_parameters_names_strings_ids");
    config.mappingEnabledParamIds = ListAttribute(attributes, "mapping_enabled_param_ids");
    config.midiInputPorts = ListAttribute(attributes, "midi_input_ports");
    config.midiOutputPorts = ListAttribute(attributes, "midi_output_ports");

    // The presence of the attribute decides, not its text: an empty id also brings in the load and
    // save actions.
    if (attributes.GetValue("load_save_object_id") != nullptr)
    {
        Containers::CNamedAttributes loadSave;
        attributes.CopyToWithPrefix(loadSave, "load_save_");
        // Has to run before the three uses of loadSave below, which would otherwise receive the
        // unfiltered folders.
        KeepReadableFolders(loadSave, m_folders);
        action->SetObjectActions(
            MakeObjectAction(AppEngine::GUIActions::CLaunchObjectSaveDialogActionFactory(), loadSave,
                             GetMessageLog()),
            MakeObjectAction(AppEngine::GUIActions::CLoadObjectActionFactory(), loadSave, GetMessageLog()));
        action->SetFolderMenu(CSharedFolderMenu::Acquire(loadSave));
    }
    action->SetMessageLog(GetMessageLog());
    // Ownership passes to the caller.
    return action.release();
}
} // namespace Orvik::Audio::PluginHost
