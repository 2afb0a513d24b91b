/*
 * Keeps a table of module formats that registration fills and that is searched by kind or by value
 * class. Both lookups share Find and differ just in the test they pass, and the list is walked
 * under one mutex. Kind is the key: entering a kind again overwrites its entry.
 */
#include "hosting/PluginModuleFormats.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace Orvik::Audio::PluginHost
{
namespace
{
struct CFormats
{
    std::mutex lock;
    // Entries stay where they are: lookups hand out pointers to them.
    std::deque<CPluginModuleFormat> formats;
};

// Leaky: registration runs at load and lookups may come at unload.
CFormats& Formats()
{
    static auto* formats = new CFormats;
    return *formats;
}

template <class Match> const CPluginModuleFormat* Find(Match match)
{
    CFormats& formats = Formats();
    const std::scoped_lock lock(formats.lock);
    // The first match in order of entry wins. That matters for value classes, since only the kind
    // is kept unique.
    for (const CPluginModuleFormat& format : formats.formats)
    {
        if (match(format))
        {
            return &format;
        }
    }
    return nullptr;
}

bool Same(const char* a, const char* b)
{
    // Null equals nothing, not even null: a format without a kind is appended each time and cannot
    // be found by kind.
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}
} // namespace

void AddPluginModuleFormat(const CPluginModuleFormat& format)
{
    CFormats& formats = Formats();
    const std::scoped_lock lock(formats.lock);
    for (CPluginModuleFormat& entered : formats.formats)
    {
        if (Same(entered.kind, format.kind))
        {
            // Assigned in place, so a pointer handed out earlier now shows the new format.
            entered = format;
            return;
        }
    }
    // Appending to a deque leaves pointers to its existing elements valid, which a growing vector
    // would not.
    formats.formats.push_back(format);
}

const CPluginModuleFormat* FindPluginModuleFormat(const char* kind)
{
    return Find([kind](const CPluginModuleFormat& format) { return Same(format.kind, kind); });
}

const CPluginModuleFormat* FindPluginModuleFormatOfValue(const char* valueTypeId)
{
    return Find([valueTypeId](const CPluginModuleFormat& format)
                { return Same(format.valueTypeId, valueTypeId); });
}

std::string ModuleOfChosenFile(const CPluginModuleFormat& format, const std::string& path)
{
    return format.moduleOfFile != nullptr ? format.moduleOfFile(path) : path;
}
} // namespace Orvik::Audio::PluginHost
