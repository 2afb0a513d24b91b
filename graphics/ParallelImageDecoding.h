#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Orvik::Graphics
{
class ISharedBitmap;

// Called on a worker thread for each file that decoded: the scale-1 bitmap,
// its has-alpha flag and, when the picture is drawn at twice its size, its
// doubled copy with the scale it is cached under (null otherwise: other
// scales are drawn through cairo, which the lookups do on the calling
// thread). The callee takes ownership of both bitmaps.
using DecodedImageSink = std::function<void(const std::string& path, ISharedBitmap* bitmap, bool hasAlpha,
                                            ISharedBitmap* scaled, double scaledBy)>;

// Decodes the image files on a few threads at once (at most
// kMaxImageDecodingThreads, fewer on smaller machines or for fewer files),
// the largest files first, and returns when all are done. Files that cannot
// be decoded are skipped.
void DecodeImageFiles(const std::vector<std::string>& paths, double scale, const DecodedImageSink& sink);

inline constexpr unsigned kMaxImageDecodingThreads = 4;

// The scale at which a picture of the pixel size drawn at the scale lands
// on the pixel grid: the key its rescaled copy is cached under.
double PixelGridScale(int pixelWidth, int pixelHeight, double scale);
} // namespace Orvik::Graphics
