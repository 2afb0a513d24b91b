#include "plugin/gui/PluginGUIRegistration.h"

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"
#include "plugin/gui/editor/CEditorWindowHook.h"
#include "plugin/gui/models/CAudioPluginModel.h"

namespace Orvik::Audio::Plugin
{
namespace
{
IAudioPluginModel* MakeModels()
{
    return new CAudioPluginModel();
}

IPluginGUI* MakeGUI()
{
    return new CAudioPluginSkinGUI();
}
} // namespace

void RegisterPluginGUIClasses()
{
    // The plug-in internals hold their models and their GUI controller
    // through these makers: plugin/ itself builds no skin code.
    SetAudioPluginModelMaker(&MakeModels);
    SetPluginGUIMaker(&MakeGUI);
    SetEditorWindowHook(&CEditorWindowHook::GetInstance());
}
} // namespace Orvik::Audio::Plugin
