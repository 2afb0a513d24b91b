#pragma once

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"
#include "plugin/gui/editor/CPluginEditor.h"

namespace Orvik::Audio::Plugin
{
class IAudioPlugin;

// The editor of a hosted plug-in without one of its own: a skin GUI
// controller connected to the hosted plug-in's description, process
// description and input parameters, so that a skin reaches them as
// "dsp.input%d" objects and PLUGIN_* variables. Its values poll the plug-in
// on every tick. GUI thread only.
class CSkinPluginEditor
{
public:
    // Scale 1.0 is 100 %.
    CSkinPluginEditor(IAudioPlugin* plugin, double scale);
    CSkinPluginEditor(const CSkinPluginEditor&) = delete;
    CSkinPluginEditor& operator=(const CSkinPluginEditor&) = delete;
    // Disconnects the GUI first.
    ~CSkinPluginEditor();

    // The same plug-in again does nothing; null disconnects.
    void SetSkinPluginEditorHost(IAudioPlugin* plugin);
    // The skin to show; a changed one is reloaded.
    void SetSkinFile(const char* path);
    IPluginEditor& GetEditor() { return m_editor; }
    IAudioPlugin* GetPlugin() const { return m_plugin; }
    CAudioPluginSkinGUI& GetGUI() { return m_gui; }

private:
    CAudioPluginSkinGUI m_gui;
    CPluginEditor m_editor;
    IAudioPlugin* m_plugin = nullptr;
};
} // namespace Orvik::Audio::Plugin
