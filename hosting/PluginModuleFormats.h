#pragma once

#include <string>

// The module formats the slot action's dialogs offer. The format libraries
// (VST 2, VST 3) enter their format when they register their classes, so the
// action, which lies below them, reaches their folders and value class
// without linking them.
namespace Orvik::Audio::PluginHost
{
struct CPluginModuleFormat
{
    // The dialogs' kind text: "VST" or "VST3".
    const char* kind = nullptr;
    // The class identity of the format's plug-in value.
    const char* valueTypeId = nullptr;
    // The module dialog's patterns, ";"-separated.
    const char* filePatterns = nullptr;
    // The default plug-in folders, ";"-separated.
    std::string (*defaultFolders)() = nullptr;
    // The module a chosen file stands for; null keeps the file.
    std::string (*moduleOfFile)(const std::string& path) = nullptr;
};

// A format of the same kind is replaced.
void AddPluginModuleFormat(const CPluginModuleFormat& format);
// Null when no format of the kind (or of the value class) was entered.
const CPluginModuleFormat* FindPluginModuleFormat(const char* kind);
const CPluginModuleFormat* FindPluginModuleFormatOfValue(const char* valueTypeId);
// The module the chosen file stands for under the format.
std::string ModuleOfChosenFile(const CPluginModuleFormat& format, const std::string& path);
} // namespace Orvik::Audio::PluginHost
