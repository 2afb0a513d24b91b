#include "plugin/gui/PluginGUIRegistration.h"

#include "plugin/gui/models/CAudioPluginModel.h"

namespace Orvik::Audio::Plugin
{
namespace
{
IAudioPluginModel* MakeModels()
{
    return new CAudioPluginModel();
}
} // namespace

void RegisterPluginGUIClasses()
{
    // The plug-in internals hold their models through this maker: plugin/
    // itself builds no skin models.
    SetAudioPluginModelMaker(&MakeModels);
}
} // namespace Orvik::Audio::Plugin
