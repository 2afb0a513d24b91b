/*
 * Decodes a list of image files on a small group of threads, the calling one among them. The paths
 * are put in order once, then every thread takes its next position from one shared atomic counter
 * until the list runs out, so no file is decoded twice and the list needs no lock. Each picture
 * goes to the sink on the thread that decoded it, so the sink must bear calls from several threads
 * at once.
 */
#include "graphics/ParallelImageDecoding.h"

#include "graphics/CSharedBitmap.h"
#include "graphics/CSharedBitmapResource.h"
#include "graphics/ImageFiles.h"
#include "graphics/RescaledBitmap.h"
#include "windowing/gdi/PixelArena.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

namespace Orvik::Graphics
{
namespace
{
// Indices of the paths, the largest files first, so that the last files
// taken by the threads are the short ones.
std::vector<std::size_t> LargestFirst(const std::vector<std::string>& paths)
{
    std::vector<std::uintmax_t> sizes(paths.size(), 0);
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(paths[i], error);
        // A file whose size cannot be read counts as empty: it is still tried, but among the last.
        sizes[i] = error ? 0 : size;
    }
    std::vector<std::size_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

void DecodeOne(const std::string& path, double scale, const DecodedImageSink& sink)
{
    bool hasAlpha = false;
    const wl::HBITMAP handle = LoadImageFile(path.c_str(), hasAlpha);
    if (handle == nullptr)
    {
        return;
    }
    std::unique_ptr<ISharedBitmap> bitmap(new CSharedBitmap(handle));
    std::unique_ptr<ISharedBitmap> scaled;
    double scaledBy = 1.0;
    if (scale != 1.0)
    {
        const Core::C2DSize size = bitmap->GetSize();
        scaledBy = PixelGridScale(size.width, size.height, scale);
        if (scaledBy == 2.0)
        {
            // When the copy cannot be made, the sink gets a null copy although the scale it is
            // told is 2.0.
            scaled.reset(CreateRescaledBitmap(*bitmap, scaledBy));
        }
    }
    sink(path, bitmap.release(), hasAlpha, scaled.release(), scaledBy);
}
} // namespace

double PixelGridScale(int pixelWidth, int pixelHeight, double scale)
{
    // Halves round away from zero: a picture 15 pixels wide at scale 1.5 gives 22.5, so a logical
    // width of 23.
    const Core::C2DSize logical(static_cast<int>(std::lround(pixelWidth * scale)),
                                static_cast<int>(std::lround(pixelHeight * scale)));
    return AdjustScaleToPixelGrid(scale, 1.0, pixelWidth, pixelHeight, logical);
}

void DecodeImageFiles(const std::vector<std::string>& paths, double scale, const DecodedImageSink& sink)
{
    const std::vector<std::size_t> order = LargestFirst(paths);
    std::atomic<std::size_t> next{0};
    const auto work = [&]
    {
        // The pictures and their copies a thread makes share its reserves
        // on huge pages.
        const wl::PixelArena arena;
        for (std::size_t i = next++; i < order.size(); i = next++)
        {
            DecodeOne(paths[order[i]], scale, sink);
        }
    };
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread is one of these: three files on eight cores give min(4, 8, 3) = 3, so two
    // workers start. An empty list gives 0, no worker, and a call of work that ends at once.
    const std::size_t threads = std::min<std::size_t>({kMaxImageDecodingThreads, hardware, order.size()});
    // Declared after all that work captures by reference, so the joins in its destructor come
    // before those locals go.
    std::vector<std::jthread> workers;
    try
    {
        for (std::size_t i = 1; i < threads; ++i)
        {
            workers.emplace_back(work);
        }
    }
    catch (const std::system_error&)
    {
        // No thread more: the ones started and this one decode the rest.
    }
    work();
}
} // namespace Orvik::Graphics
