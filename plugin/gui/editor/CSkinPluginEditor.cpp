/*
 * Hosts a skin GUI for a plug-in and passes it the plug-in's data through CGUIConnections.
 */
#include "plugin/gui/editor/CSkinPluginEditor.h"

#include "plugin/CGUIConnections.h"
#include "plugin/IAudioPlugin.h"

namespace Orvik::Audio::Plugin
{
// m_editor keeps a reference to m_gui, so m_gui must stay declared before it.
CSkinPluginEditor::CSkinPluginEditor(IAudioPlugin* plugin, double scale) : m_editor(m_gui)
{
    m_gui.SetExposureFlag(true);
    m_gui.SetScaleFactor(scale);
    SetSkinPluginEditorHost(plugin);
}

CSkinPluginEditor::~CSkinPluginEditor()
{
    m_gui.Connect(nullptr);
}

void CSkinPluginEditor::SetSkinPluginEditorHost(IAudioPlugin* plugin)
{
    if (plugin == m_plugin)
        return;
    m_plugin = plugin;
    if (plugin == nullptr)
    {
        m_gui.Connect(nullptr);
        return;
    }
    // The GUI copies what it keeps during the call.
    CGUIConnections connections;
    CGUIConnections::Fields& fields = connections.GetFields();
    // These pointers lead into the plug-in itself, which must stay alive until another plug-in or
    // null is set.
    fields.productInfo = &plugin->GetInfo();
    fields.processInfo = &plugin->GetProcessor().GetProcessInfo();
    fields.inputParams = &plugin->GetProcessor().GetParams();
    m_gui.Connect(&connections);
}

void CSkinPluginEditor::SetSkinFile(const char* path)
{
    m_gui.SetPresetSkinFile(path);
    m_gui.RequestSkinReload();
}
} // namespace Orvik::Audio::Plugin
