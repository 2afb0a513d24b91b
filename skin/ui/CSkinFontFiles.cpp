#include "skin/ui/CSkinFontFiles.h"

#include "skin/ui/ISkinUI.h"
#include "system/ReadBoundedFile.h"

#include "windowing/gdi/FontResources.h"

#include <map>
#include <mutex>

namespace Orvik::AppEngine
{
namespace
{
// The live records by skin; several skins may load on different threads.
// Never destroyed, so that a skin cleared during the process's exit still
// finds them.
std::mutex& RecordsMutex()
{
    static auto* const mutex = new std::mutex;
    return *mutex;
}

std::map<const ISkinUI*, CSkinFontFiles*>& Records()
{
    static auto* const records = new std::map<const ISkinUI*, CSkinFontFiles*>;
    return *records;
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
    // The font library opens the file itself, and would wait on a named pipe.
    if (!System::IsRegularFile(path.c_str()) || wl::AddFontResource(path.c_str()) == 0)
        return false;
    m_files.insert(path);
    return true;
}
} // namespace Orvik::AppEngine
