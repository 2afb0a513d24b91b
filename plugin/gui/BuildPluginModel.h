#pragma once

#include <functional>

namespace Orvik::Core
{
class ICommand;
class IMessageLog;
} // namespace Orvik::Core

namespace Orvik::AppEngine
{
class CSkinParser;
class ISkinModel;
} // namespace Orvik::AppEngine

namespace Orvik::Audio::Plugin
{
class IPluginGUIConnections;

// Builds a plug-in model file (root "MODEL") into the empty model: the
// pre-parse collects the names the file refers to, only those plug-in
// objects are exposed (listenerA and listenerB as ExposePluginModelToSkin
// takes them, no MIDI listeners, no polling), then the public objects of the
// further models (each may be null) under their names, and the full parse
// links them by name. The PLUGIN_* variables are defined first; the setup
// (may be empty) sees the parser before any parsing. True when both passes
// succeeded; every message goes to the log. A failed pre-parse exposes
// nothing; after a failed parse the caller discards the model.
bool BuildPluginModel(const char* path, AppEngine::ISkinModel& model,
                      const IPluginGUIConnections& connections, Core::IMessageLog* log,
                      Core::ICommand* listenerA, Core::ICommand* listenerB, AppEngine::ISkinModel* sourceA,
                      AppEngine::ISkinModel* sourceB,
                      const std::function<void(AppEngine::CSkinParser&, const char*)>& parserSetup);
} // namespace Orvik::Audio::Plugin
