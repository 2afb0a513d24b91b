#pragma once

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
class IPluginGUIConnections;

// Creates in the model the "dsp.*" and "midi.*" objects through which a skin
// reaches the plug-in: timer proxies on the model's timer over the
// plug-in's captures and value wrappers, their ".paused" switches, the
// last MIDI message and the controller's metadata. Only names the exposure
// set admits are made (a null set admits all); missing plug-in objects are
// left out. The model owns everything made; the plug-in's objects must
// outlive it. listenerA and listenerB (each may be null) hear the writable
// objects whose changes make the plug-in's state differ; the MIDI listeners
// hear the MIDI settings of inputs and outputs. pollValues makes parameter
// proxies read their source on every tick; those over sources without an
// event (transport position, loads) always do.
void ExposePluginModelToSkin(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                             const AppEngine::ISkinModelExposure* exposure, Core::ICommand* listenerA,
                             Core::ICommand* listenerB, Core::ICommand* midiInputListener,
                             Core::ICommand* midiOutputListener, bool pollValues);
} // namespace Orvik::Audio::Plugin
