/*
 * Copies character arrays into strings and frees them, and strips extensions from paths.
 */
#include "hosting/PluginValueText.h"

#include <memory>

namespace Orvik::Audio::PluginHost
{
bool ReadText(const Serialization::IReadDataStream& stream, const char* name, std::string& text)
{
    char* read = nullptr;
    if (!stream.ReadString(name, read))
    {
        return false;
    }
    // Takes ownership before the copy, so the array is freed even if assign throws.
    std::unique_ptr<char[]> owned(read);
    text.assign(read != nullptr ? read : "");
    return true;
}

std::string TakeText(char* text)
{
    // Frees with delete[], so the text must come from new[].
    std::unique_ptr<char[]> owned(text);
    return owned != nullptr ? std::string(owned.get()) : std::string();
}

std::string WithoutExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: /a.b/c stays whole, while /a.b/c.so gives
    // /a.b/c.
    const bool inName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return inName ? path.substr(0, dot) : path;
}
} // namespace Orvik::Audio::PluginHost
