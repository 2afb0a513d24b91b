// The set load of the graphic resources manager: the files are decoded on
// worker threads outside the manager's lock, and each decoded picture is
// filed under the lock unless a lookup filed it meanwhile.
#include "graphics/CGraphicResourcesManager.h"

#include "foundation/core/CScopedLock.h"
#include "graphics/ISharedBitmap.h"
#include "graphics/ParallelImageDecoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace Orvik::Graphics
{
namespace
{
// The extension by which the file loader decodes a file as PNG.
bool IsPNGPath(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // The difference counts the dot itself, so only three-letter extensions pass: "a.PNG" has size
    // 5 and its dot at 1, giving 4, while "a.jpeg" gives 5 and is refused.
    if (dot == std::string::npos || path.size() - dot != 4)
    {
        return false;
    }
    std::string extension = path.substr(dot);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 may hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}
} // namespace

// Works in three passes: list the paths and those not cached under the lock, decode the latter
// without it, then look everything up again under the lock. The caller owns the returned bitmaps,
// and their number need not match the paths: a picture can give none, one or two.
std::vector<std::unique_ptr<ISharedBitmap>>
CGraphicResourcesManager::LoadImageSet(const std::vector<std::string>& paths, double scale)
{
    std::vector<std::string> wanted;
    std::vector<std::string> missing;
    {
        const Core::CScopedLock lock(*this);
        std::unordered_set<std::string> seen;
        for (const std::string& path : paths)
        {
            // The insert stands last in the chain, so only accepted PNG paths enter the set:
            // "a.png", "b.svg", "a.png" leaves one wanted path.
            if (IsSVGPath(path.c_str()) || !IsPNGPath(path) || !seen.insert(path).second)
            {
                continue;
            }
            wanted.push_back(path);
            bool found = false;
            const std::unique_ptr<ISharedBitmap> cached(
                FindCached(CResourceKey(path, 1.0), false, found, nullptr));
            // Tests found and not the pointer, because a null bitmap may be filed under a key;
            // such an entry counts as cached and is not decoded again.
            if (!found)
            {
                missing.push_back(path);
            }
        }
    }
    DecodeImageFiles(missing, scale,
                     [this](const std::string& path, ISharedBitmap* decoded, bool hasAlpha,
                            ISharedBitmap* rescaled, double scaledBy)
                     {
                         // The callback owns both bitmaps from here on. The cache files its own
                         // share, so these handles are dropped at the end whether or not the key
                         // was free.
                         const std::unique_ptr<ISharedBitmap> bitmap(decoded);
                         const std::unique_ptr<ISharedBitmap> scaled(rescaled);
                         const Core::CScopedLock lock(*this);
                         FileUnlessCached(CResourceKey(path, 1.0), bitmap.get(), hasAlpha);
                         if (scaled != nullptr)
                         {
                             // Filed under the scale the decoder reports for this picture, which
                             // keeps it apart from the unscaled copy at 1.0.
                             FileUnlessCached(CResourceKey(path, scaledBy), scaled.get(), hasAlpha);
                         }
                     });
    std::vector<std::unique_ptr<ISharedBitmap>> held;
    const Core::CScopedLock lock(*this);
    for (const std::string& path : wanted)
    {
        bool found = false;
        std::unique_ptr<ISharedBitmap> bitmap(FindCached(CResourceKey(path, 1.0), false, found, nullptr));
        // Null covers both a path with no entry and an entry filed with a null bitmap; neither
        // adds anything to the result.
        if (bitmap == nullptr)
        {
            continue;
        }
        const Core::C2DSize size = bitmap->GetSize();
        // Computed from each picture's own size, so pictures of one set may be looked up at
        // different scales.
        const double grid = PixelGridScale(size.width, size.height, scale);
        held.push_back(std::move(bitmap));
        // A picture cached before the set may still lack its scaled copy.
        if (grid != 1.0)
        {
            if (ISharedBitmap* const scaled = FindScaledBitmap(path.c_str(), grid, false))
            {
                held.emplace_back(scaled);
            }
        }
    }
    return held;
}

// The caller holds the manager's lock, as the decoding callback does; otherwise another thread
// could file the key between the lookup and the insert. A picture already filed stays, and the new
// one is ignored.
void CGraphicResourcesManager::FileUnlessCached(const CResourceKey& key, ISharedBitmap* bitmap, bool hasAlpha)
{
    bool found = false;
    const std::unique_ptr<ISharedBitmap> cached(FindCached(key, false, found, nullptr));
    if (!found)
    {
        InsertCached(key, false, bitmap, hasAlpha);
    }
}
} // namespace Orvik::Graphics
