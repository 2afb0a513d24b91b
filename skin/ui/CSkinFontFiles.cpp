#include "skin/ui/CSkinFontFiles.h"

#include "skin/ui/ISkinUI.h"

#include "windowing/gdi/FontResources.h"

#include <map>
#include <mutex>

namespace Orvik::AppEngine
{
namespace
{
// The live records by skin; several skins may load on different threads.
std::mutex& RecordsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const ISkinUI*, CSkinFontFiles*>& Records()
{
    static std::map<const ISkinUI*, CSkinFontFiles*> records;
    return records;
}
} // namespace

CSkinFontFiles& CSkinFontFiles::For(ISkinUI& skin)
{
    std::lock_guard lock(RecordsMutex());
    CSkinFontFiles*& record = Records()[&skin];
    if (record == nullptr)
    {
        record = new CSkinFontFiles(skin);
        skin.AddOwnedObject(record);
    }
    return *record;
}

CSkinFontFiles::~CSkinFontFiles()
{
    {
        std::lock_guard lock(RecordsMutex());
        Records().erase(&m_skin);
    }
    for (const std::string& path : m_files)
        wl::RemoveFontResource(path.c_str());
}

bool CSkinFontFiles::Load(const std::string& path)
{
    if (m_files.count(path) != 0)
        return true;
    if (wl::AddFontResource(path.c_str()) == 0)
        return false;
    m_files.insert(path);
    return true;
}
} // namespace Orvik::AppEngine
