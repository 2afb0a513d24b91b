#include "hosting/actions/CLoadAudioPluginAction.h"

// The slot's menu, its loading, editor, clipboard and option commands. They
// do nothing yet: the menu and the windows they need are still to come.
namespace Orvik::Audio::PluginHost
{
void CLoadAudioPluginAction::ShowPluginMenu() {}
void CLoadAudioPluginAction::LoadVSTPlugin() {}
void CLoadAudioPluginAction::LoadVST3Plugin() {}
void CLoadAudioPluginAction::RelocateVSTPlugin() {}
void CLoadAudioPluginAction::RemovePlugin() {}
void CLoadAudioPluginAction::OpenPresetFile() {}
void CLoadAudioPluginAction::SavePresetFile() {}
void CLoadAudioPluginAction::CopyPlugin() {}
void CLoadAudioPluginAction::CutPlugin() {}
void CLoadAudioPluginAction::PastePlugin() {}
void CLoadAudioPluginAction::PastePluginWithMap() {}
bool CLoadAudioPluginAction::CanPasteParamsMap() const
{
    return false;
}
void CLoadAudioPluginAction::RenamePlugin() {}
void CLoadAudioPluginAction::ShowAudioIOWindow() {}
void CLoadAudioPluginAction::ToggleEditor() {}
bool CLoadAudioPluginAction::IsEditorShown() const
{
    return false;
}
void CLoadAudioPluginAction::CenterEditorWindow() {}
void CLoadAudioPluginAction::ToggleBypass() {}
void CLoadAudioPluginAction::ToggleTrackUndo() {}
void CLoadAudioPluginAction::ToggleSuspendOnSilence() {}
void CLoadAudioPluginAction::ToggleAutoScaleEditor() {}
void CLoadAudioPluginAction::SetOversamplingRatio(double) {}
void CLoadAudioPluginAction::SetOversamplingQuality(int) {}
void CLoadAudioPluginAction::SelectPluginColor() {}
void CLoadAudioPluginAction::UpdatePluginName() {}
void CLoadAudioPluginAction::OnShowEditorParamChanged() {}
void CLoadAudioPluginAction::ApplyEditorPosition() {}
void CLoadAudioPluginAction::OnWidgetTopLevelChanged() {}
void CLoadAudioPluginAction::OnWidgetShown() {}
void CLoadAudioPluginAction::OnWidgetHidden() {}
void CLoadAudioPluginAction::OpenEditorWindow() {}
void CLoadAudioPluginAction::UpdateEditorAndLoadReport(bool, bool) {}
void CLoadAudioPluginAction::OnLoadSaveFileChosen() {}
void CLoadAudioPluginAction::OnEditorMoved() {}
void CLoadAudioPluginAction::ReleaseEditorWindow() {}
void CLoadAudioPluginAction::ReleaseGenericEditor() {}
void CLoadAudioPluginAction::ReleaseNameEditDialog() {}
} // namespace Orvik::Audio::PluginHost
