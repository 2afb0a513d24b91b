// Loading a generated skin (40 PNGs from 64 x 64 to 512 x 512 and a
// 128-frame 64 x 8192 film strip) into a cold manager and from a warm one at
// scales 1 and 2, against the aim of loading the default skin in under
// 100 ms; drawing one film-strip frame at device scales 1 and 2;
// rasterising an SVG document; loading each hostile PNG and SVG file of the
// tests, which must fail within 50 ms.
#include "graphics/CDIBBitmap.h"
#include "graphics/CGraphicResourcesManager.h"
#include "graphics/CMultiFilmStripDrawer.h"
#include "graphics/CSVGImage.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "graphics/ISharedImageResource.h"
#include "graphics/ImageFiles.h"
#include "graphics/SVGImages.h"
#include "graphics/tests/HostileImages.h"
#include "windowing/gdi/GdiObjects.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Orvik::Graphics;
using Orvik::Core::C2DSize;

// Writes an 8-bit RGBA gradient row by row, so only one row is held in memory. The colours wrap at
// 256 in the larger images.
void WriteRGBA(const std::string& path, int width, int height)
{
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            png_byte* const pixel = &row[static_cast<std::size_t>(x) * 4];
            pixel[0] = static_cast<png_byte>(x);
            pixel[1] = static_cast<png_byte>(y);
            pixel[2] = static_cast<png_byte>(x ^ y);
            // Alpha runs from 128 to 255, so the pixels are partly transparent and the image
            // cannot pass as opaque: x = 100, y = 50 gives 128 + 150 % 128 = 150.
            pixel[3] = static_cast<png_byte>(128 + (x + y) % 128);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The generated skin, written once into a temporary folder.
class Skin
{
public:
    Skin()
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/orvik-image-benchmark-XXXXXX";
        m_folder = mkdtemp(folder);
        for (int i = 0; i < 40; ++i)
        {
            // Multiplying before dividing spreads the remainder over the steps: image 0 has side
            // 64, image 1 has 64 + 448 / 39 = 75 and image 39 has exactly 512.
            const int side = 64 + i * (512 - 64) / 39;
            paths.push_back(m_folder + "/image" + std::to_string(i) + ".png");
            WriteRGBA(paths.back(), side, side);
        }
        strip = m_folder + "/strip.png";
        // 128 frames of 64 x 64, one below the other, matching the frame count set in
        // DrawFilmStripFrame.
        WriteRGBA(strip, 64, 8192);
        // The strip is also one of the paths, so LoadAll loads 41 files.
        paths.push_back(strip);
    }
    ~Skin() { std::filesystem::remove_all(m_folder); }

    std::vector<std::string> paths;
    std::string strip;

private:
    std::string m_folder;
};

// The files are written on the first call and shared by the benchmarks of the process; the folder
// is removed when the static object is destroyed at exit.
Skin& GetSkin()
{
    static Skin skin;
    return skin;
}

// As a skin loads: the set of its image files first, then each widget's
// resource and the bitmap it draws.
void LoadAll(CGraphicResourcesManager& manager, double scale)
{
    // The set is held until the function returns, so its bitmaps stay alive while the loop asks
    // for the same paths at the same scale.
    const std::vector<std::unique_ptr<ISharedBitmap>> set = manager.LoadImageSet(GetSkin().paths, scale);
    for (const std::string& path : GetSkin().paths)
    {
        const std::unique_ptr<ISharedImageResource> resource(
            manager.CreateImageResource(path.c_str(), scale));
        // Declared after its resource and so released before it.
        const std::unique_ptr<ISharedBitmap> bitmap(resource->GetBitmapForScale(1.0));
        benchmark::DoNotOptimize(bitmap.get());
    }
}

void LoadSkinCold(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    for (auto _ : state)
    {
        // A new manager for each iteration, so nothing carries over from the one before. Its
        // destruction is part of the measured time.
        CGraphicResourcesManager manager;
        LoadAll(manager, scale);
    }
}
// Wall-clock time, as the set is decoded on several threads; the CPU time
// of all threads is reported too.
BENCHMARK(LoadSkinCold)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void LoadSkinWarm(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    CGraphicResourcesManager manager;
    // This load is outside the timed loop and fills the manager, which then lives through all the
    // iterations.
    LoadAll(manager, scale);
    for (auto _ : state)
    {
        LoadAll(manager, scale);
    }
}
BENCHMARK(LoadSkinWarm)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void DrawFilmStripFrame(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    CGraphicResourcesManager manager;
    CMultiFilmStripDrawer strip;
    strip.GetCatalog().SetCount(1);
    // The image is loaded at scale 1 whatever the argument; only the target and its device scale
    // change.
    strip.GetCatalog().SetImage(0, manager.CreateImageResource(GetSkin().strip.c_str(), 1.0), nullptr);
    strip.SetFrameCount(128);
    strip.UpdateSize();
    CDIBBitmap target(C2DSize(static_cast<int>(64 * scale), static_cast<int>(64 * scale)), 32);
    const std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
    // The device scale lets the strip draw in its own units while the pixels grow: at scale 2 a
    // frame of 64 units covers the 128 x 128 target.
    cairo_surface_set_device_scale(
        cairo_get_target(static_cast<cairo_t*>(surface->GetInterface(kCairoContextId))), scale, scale);
    int frame = 0;
    for (auto _ : state)
    {
        strip.SetFrameIndex(frame);
        // Each draw takes the next frame, going from 127 back to 0, so the same part of the strip
        // is not drawn twice in a row.
        frame = (frame + 1) % 128;
        strip.Draw(*surface);
        // Flushing inside the loop counts drawing that the surface may have put off.
        surface->Flush();
    }
}
BENCHMARK(DrawFilmStripFrame)->Arg(1)->Arg(2);

void RasterizeSVG(benchmark::State& state)
{
    const char* const text =
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
        "<defs><radialGradient id='g' fx='0.3' fy='0.3'><stop offset='0' stop-color='#fff'/>"
        "<stop offset='1' stop-color='#246'/></radialGradient></defs>"
        "<circle cx='32' cy='32' r='30' fill='url(#g)' stroke='#000' stroke-width='2'/>"
        "<path d='M32 8 L36 32 L32 36 L28 32 Z' fill='currentColor'/></svg>";
    // Parsed once before the loop, so only drawing is timed. The red is what the currentColor path
    // is filled with.
    const std::unique_ptr<IConstSVGImage> image(ParseSVGText(text, Orvik::Core::CColor(200, 40, 40)));
    for (auto _ : state)
    {
        bool hasAlpha = false;
        const wl::HBITMAP bitmap = RasterizeSVGImage(*image, 2.0, &hasAlpha);
        benchmark::DoNotOptimize(hasAlpha);
        // Every iteration gets a new bitmap of 128 x 128 pixels, so it has to be deleted here or
        // memory would grow with the iteration count. Deleting is part of the time.
        wl::DeleteObject(wl::ToObject(bitmap));
    }
}
BENCHMARK(RasterizeSVG);

// Loads the file as skins do, at scale 2 for SVG.
void LoadHostileFile(benchmark::State& state, const std::string& bytes, const std::string& extension)
{
    // The process id keeps two runs at the same time from writing to each other's file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("orvik-hostile-image-" + std::to_string(getpid()) + extension);
    // The stream is a temporary that ends with this statement, so the bytes are flushed and the
    // file closed before the first load.
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state)
    {
        bool hasAlpha = false;
        const wl::HBITMAP bitmap = extension == ".svg" ? LoadSVGFileAsBitmap(path.c_str(), 2.0, &hasAlpha)
                                                       : LoadImageFile(path.c_str(), hasAlpha);
        benchmark::DoNotOptimize(bitmap);
        // No bitmap is the expected result. One that does load is reported as an error of this row
        // and still deleted.
        if (bitmap != nullptr)
        {
            state.SkipWithError("a hostile file loaded");
            wl::DeleteObject(wl::ToObject(bitmap));
        }
    }
    std::filesystem::remove(path);
}

std::string RowName(const char* what)
{
    std::string name = std::string("LoadHostileImage/") + what;
    for (char& c : name)
    {
        // Spaces become underscores, so a description such as "too big" gives the single word
        // LoadHostileImage/too_big.
        c = c == ' ' ? '_' : c;
    }
    return name;
}

// The value itself has no use: its initialiser runs before main and registers one row per file, in
// time for the benchmark runner. The rows are made in code because their number depends on the
// lists. RegisterBenchmark keeps its own copies of the name and the arguments, so the temporary
// name may go at once.
const bool kHostileRowsRegistered = []
{
    using Orvik::Graphics::Testing::HostileFile;
    for (const HostileFile& file : Orvik::Graphics::Testing::HostilePNGFiles())
    {
        benchmark::RegisterBenchmark(RowName(file.what).c_str(), LoadHostileFile, file.bytes, ".png")
            ->Unit(benchmark::kMillisecond);
    }
    for (const HostileFile& file : Orvik::Graphics::Testing::HostileSVGDocuments("/nonexistent/part.xml"))
    {
        benchmark::RegisterBenchmark(RowName(file.what).c_str(), LoadHostileFile, file.bytes, ".svg")
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
} // namespace
