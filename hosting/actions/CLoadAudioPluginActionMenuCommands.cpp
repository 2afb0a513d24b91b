#include "hosting/actions/CLoadAudioPluginAction.h"

// The slot's menu, its clipboard and option commands. They do nothing yet:
// the menu is still to come.
namespace Orvik::Audio::PluginHost
{
void CLoadAudioPluginAction::ShowPluginMenu() {}
void CLoadAudioPluginAction::CopyPlugin() {}
void CLoadAudioPluginAction::CutPlugin() {}
void CLoadAudioPluginAction::PastePlugin() {}
void CLoadAudioPluginAction::PastePluginWithMap() {}
bool CLoadAudioPluginAction::CanPasteParamsMap() const
{
    return false;
}
void CLoadAudioPluginAction::ToggleBypass() {}
void CLoadAudioPluginAction::ToggleTrackUndo() {}
void CLoadAudioPluginAction::ToggleSuspendOnSilence() {}
void CLoadAudioPluginAction::ToggleAutoScaleEditor() {}
void CLoadAudioPluginAction::SetOversamplingRatio(double) {}
void CLoadAudioPluginAction::SetOversamplingQuality(int) {}
void CLoadAudioPluginAction::SelectPluginColor() {}
} // namespace Orvik::Audio::PluginHost
