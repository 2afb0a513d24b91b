#pragma once

#include <optional>
#include <string>

namespace Orvik::Audio::Plugin
{
class IAudioPluginDataPath;

// The folders a skin path in a state may name: the factory and user skins
// folders with data paths, else the "Skins" folder of the data folder.
struct CSkinRoots
{
    std::string factory;
    std::string user;
};
CSkinRoots GetSkinRoots(const IAudioPluginDataPath* paths, const std::string& dataFolder);

// "/" separators, "." and ".." folded; a "\" counts as "/".
std::string NormalizeSkinPath(const std::string& path);

// The stored form of a skin path: a path inside the factory or the user skins
// folder starts with "%FACTORY_SKINS_PATH%/" or "%USER_SKINS_PATH%/" instead
// of the folder; without data paths a path inside the data folder is stored
// relative to it; any other path stays absolute.
std::string ToPortableSkinPath(const std::string& path, const IAudioPluginDataPath* paths,
                               const std::string& dataFolder);
// The reverse: a prefix counts only at the start; a relative path is taken
// against the data folder.
std::string FromPortableSkinPath(const std::string& text, const IAudioPluginDataPath* paths,
                                 const std::string& dataFolder);

// True when the path, links resolved, is a regular file of the extension
// (with its dot) inside one of the folders (links resolved too). Empty
// folders admit nothing.
bool IsFileInside(const std::string& path, const char* extension, const std::string& first,
                  const std::string& second);

// An existing regular file (links followed).
bool IsExistingFile(const std::string& path);

// A zoom in percent as the skin is built at: 70 to 200; nothing for a value
// that is not finite.
std::optional<double> ClampZoomPercent(double percent);
} // namespace Orvik::Audio::Plugin
