/*
 * Counts private font files by path and keeps fontconfig's application set in step. An add reaches
 * fontconfig only for a path not yet counted, a removal only when the count falls to 0. Either
 * change drops the matched faces, since another set of fonts can change the closest match. One
 * mutex covers the counts, the face cache and fontconfig.
 */
#include "windowing/gdi/FontResources.h"

#include "windowing/gdi/FaceCache.h"
#include "windowing/gdi/FontObject.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <string>

namespace wl
{
namespace
{
// Files added, with their counts; guarded by the fontconfig mutex.
std::map<std::string, int>& Files()
{
    static auto* const files = new std::map<std::string, int>;
    return *files;
}

bool AddToConfig(const std::string& path)
{
    return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}
} // namespace

int AddFontResource(const char* path)
{
    if (path == nullptr || *path == '\0')
    {
        return 0;
    }
    std::lock_guard lock(detail::FontConfigMutex());
    auto& files = Files();
    // Paths are compared as written, so two spellings of one file are counted apart.
    const auto found = files.find(path);
    if (found != files.end())
    {
        ++found->second;
        return 1;
    }
    if (!AddToConfig(path))
    {
        return 0;
    }
    files.emplace(path, 1);
    detail::ForgetMatchedFaces();
    return 1;
}

int RemoveFontResource(const char* path)
{
    if (path == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(detail::FontConfigMutex());
    auto& files = Files();
    const auto found = files.find(path);
    if (found == files.end())
    {
        return 0;
    }
    // From a count of 2, the first removal leaves the fonts in place and the second goes on to the
    // rebuild.
    if (--found->second > 0)
    {
        return 1;
    }
    files.erase(found);
    // Fontconfig cannot forget one file: the application set is rebuilt from
    // the files still counted.
    FcConfigAppFontClear(nullptr);
    detail::ForgetMatchedFaces();
    for (const auto& [file, count] : files)
    {
        AddToConfig(file);
    }
    return 1;
}
} // namespace wl
