#pragma once

#include "hosting/modules/PluginModule.h"
#include "hosting/vst3/TVST3Ptr.h"
#include "hosting/vst3/abi/IPluginFactory.h"

#include <string>

namespace Orvik::Core
{
class IMessageLog;
}

// Opening and closing VST 3 modules. On Linux a module is a bundle
// "<name>.vst3/Contents/x86_64-linux/<name>.so"; a shared object whose name
// ends in ".vst3" is accepted too. "ModuleEntry" runs with the loader's
// handle when this process's loads of the module go from 0 to 1 (false
// fails the load), "ModuleExit" when they return to 0.
namespace Orvik::Audio::VST3Host
{
// The shared object of the module at the path: the bundle's binary for a
// directory, else the path itself; empty for neither.
std::string GetVST3ModuleBinary(const char* path);
// The bundle a file inside a bundle stands for (the nearest folder named
// "*.vst3" holding it under "Contents"); any other path as it is.
std::string GetVST3BundleOfFile(const std::string& path);
// Null when the module cannot be opened; the reason goes to the log.
PluginHost::PluginModule OpenVST3Module(const char* path, Core::IMessageLog* log = nullptr);
// Gives one load back: "ModuleExit" first when it is the last.
void CloseVST3Module(PluginHost::PluginModule module);
// The module's factory (one reference, the caller's), or null with a log
// line: no "GetPluginFactory", a null or throwing one, or more than
// kMaxVST3Classes classes.
TVST3Ptr<OrvikExt::VST3::IPluginFactory> GetVST3Factory(PluginHost::PluginModule module, const char* path,
                                                        Core::IMessageLog* log = nullptr);

inline constexpr int kMaxVST3Classes = 1024;

// A line "The VST 3 module "<path>" <reason>" into the log, when there is one.
void LogVST3Error(Core::IMessageLog* log, const char* path, const std::string& reason);
} // namespace Orvik::Audio::VST3Host
