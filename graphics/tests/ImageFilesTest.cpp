/*
 * Writes image files into a temporary folder, loads them and compares the resulting premultiplied
 * words, or checks that the load fails. Load() copies a bitmap into a plain struct and deletes the
 * handle, so most tests never hold one. Well-formed files cover sample layouts, transparency and
 * rounding; truncated, corrupt or lying ones must give no bitmap, and two tests also measure what
 * the attempt allocates. The record of the largest heap block is global to the process, so it is
 * reset just before a measured action.
 */
#include "graphics/ImageFiles.h"
#include "graphics/DIBSections.h"
#include "graphics/tests/GraphicsTest.h"
#include "graphics/tests/HostileImages.h"
#include "graphics/tests/ImageFixtures.h"
#include "testsupport/CAllocationCounter.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"
#include "windowing/gdi/GdiObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The sanitizers' allocation hooks (the test trees are always sanitized;
// not every compiler ships the header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*,
                                                                              std::size_t),
                                                         void (*onRelease)(const volatile void*));

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;

// A loaded bitmap's premultiplied ARGB words, deleted after reading.
struct Loaded
{
    // The defaults describe a failed load: no size and no pixels. Check this before indexing the
    // pixels.
    bool loaded = false;
    // Passed to the loader by reference, so it also shows what a failed load left behind. It
    // starts false and therefore cannot show that the loader clears it.
    bool hasAlpha = false;
    int width = 0;
    int height = 0;
    // Row by row without padding: pixel (x, y) is at y * width + x.
    std::vector<std::uint32_t> pixels;
};

Loaded Load(const std::string& path)
{
    Loaded result;
    const wl::HBITMAP bitmap = LoadImageFile(path.c_str(), result.hasAlpha);
    if (bitmap == nullptr)
    {
        return result;
    }
    result.loaded = true;
    const Orvik::Core::C2DSize size = GetBitmapSize(bitmap);
    result.width = size.width;
    result.height = size.height;
    // The read below takes one 32-bit word per pixel, which holds only at this depth.
    EXPECT_EQ(GetBitmapBitsPerPixel(bitmap), 32);
    const auto* const words = static_cast<const std::uint32_t*>(GetBitmapBits(bitmap));
    // The cast comes before the multiplication, so the pixel count is not computed in int. The
    // words must be copied before DeleteObject, which ends the life of the bits.
    result.pixels.assign(words, words + static_cast<std::size_t>(size.width) * size.height);
    wl::DeleteObject(wl::ToObject(bitmap));
    return result;
}

// The largest heap block requested since the last reset.
std::atomic<std::size_t> largestAllocation{0};

// Runs inside the allocator, possibly on several threads at once, so it must not allocate or take
// a lock that an allocating thread could hold.
void OnAllocation(const volatile void*, std::size_t size)
{
    std::size_t largest = largestAllocation.load();
    // A failed exchange reloads the stored value into largest, so the comparison runs again on
    // fresh data. With a size of 500 against 300, another thread storing 400 causes a retry, and
    // one storing 600 ends the loop.
    while (size > largest && !largestAllocation.compare_exchange_weak(largest, size))
    {
    }
}

// The hooks are installed as a pair; releases do not affect the largest block.
void OnRelease(const volatile void*) {}

// Gives the largest single block, not the sum, so many small requests stay small in the result.
std::size_t LargestAllocationDuring(const std::function<void()>& action)
{
    // The static makes the installation happen once per process; a repeated call would register
    // the hooks again. They stay installed afterwards, and zero means that they could not be.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease) != 0;
    EXPECT_TRUE(installed);
    // Reset after the installation and directly before the action, so that earlier blocks do not
    // count.
    largestAllocation = 0;
    action();
    return largestAllocation.load();
}

class ImageFilesTest : public GraphicsTest
{
protected:
    // GoogleTest makes a new fixture for each test, so tests do not share this folder object.
    Orvik::TestSupport::CTempFolder folder;
};

// Two pixels per row: the first sample values at their extremes, so that
// every layout can be checked against the expected grey or colour.
PNGFixture Fixture(int colorType, int depth, bool interlaced)
{
    PNGFixture fixture;
    fixture.width = 2;
    fixture.height = 3;
    fixture.colorType = colorType;
    fixture.depth = depth;
    fixture.interlaced = interlaced;
    // A palette pixel is a single sample, its index, just like a grey one.
    const int channels = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE ? 1
                         : colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                ? 2
                         : colorType == PNG_COLOR_TYPE_RGB                                       ? 3
                                                                                                 : 4;
    // The palette below has two entries, so its highest index is 1 at any depth. Otherwise the
    // maximum is all bits set: 3 at depth 2, 65535 at depth 16.
    const int maximum = colorType == PNG_COLOR_TYPE_PALETTE ? 1 : (1 << depth) - 1;
    // Pixel 0 takes the maximum in every sample, pixel 1 zero (alpha kept at
    // the maximum so that colours stay visible).
    std::vector<int> samples;
    for (int pixel = 0; pixel < 2; ++pixel)
    {
        for (int c = 0; c < channels; ++c)
        {
            // Alpha is the last sample of its pixel: the second of two or the fourth of four.
            const bool alpha = (channels == 2 && c == 1) || (channels == 4 && c == 3);
            samples.push_back(pixel == 0 || alpha ? maximum : 0);
        }
    }
    // Rounded up to whole bytes: two 1-bit samples take one byte, six 8-bit samples take six.
    std::vector<std::uint8_t> row((static_cast<std::size_t>(samples.size()) * depth + 7) / 8);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        if (depth == 16)
        {
            // PNG stores 16-bit samples with the high byte first.
            row[2 * i] = static_cast<std::uint8_t>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<std::uint8_t>(samples[i]);
        }
        else
        {
            const std::size_t bit = i * depth;
            // Samples narrower than a byte are packed from the high bits down. At depth 2, sample
            // 0 is shifted by 6 and sample 1 by 4, so the values 3 and 0 give 0xC0. At depth 8 the
            // shift is 0.
            row[bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - depth - bit % 8));
        }
    }
    fixture.rows.assign(3, row);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        fixture.palette = {{0, 0, 0}, {255, 255, 255}};
        // Index 1 first in the row: white, then black.
    }
    return fixture;
}

TEST_F(ImageFilesTest, EveryColourTypeDepthAndInterlaceLoadsAsOpaqueBGRA)
{
    // The bit depths that PNG permits for each colour type: 15 layouts, each written plain and
    // interlaced, so 30 files.
    const struct
    {
        int colorType;
        std::vector<int> depths;
    } layouts[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB, {8, 16}},           {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
    };
    for (const auto& layout : layouts)
    {
        for (const int depth : layout.depths)
        {
            for (const bool interlaced : {false, true})
            {
                const std::string path = folder.File("image.png");
                ASSERT_TRUE(WritePNG(path, Fixture(layout.colorType, depth, interlaced)));
                const Loaded image = Load(path);
                SCOPED_TRACE("type " + std::to_string(layout.colorType) + " depth " + std::to_string(depth) +
                             (interlaced ? " interlaced" : ""));
                ASSERT_TRUE(image.loaded);
                EXPECT_EQ(image.width, 2);
                EXPECT_EQ(image.height, 3);
                // Some of these layouts have an alpha channel, but its samples are all at the
                // maximum. The flag follows the values, not the format.
                EXPECT_FALSE(image.hasAlpha);
                for (int y = 0; y < 3; ++y)
                {
                    EXPECT_EQ(image.pixels[y * 2], 0xFFFFFFFFu);
                    EXPECT_EQ(image.pixels[y * 2 + 1], 0xFF000000u);
                }
            }
        }
    }
}

TEST_F(ImageFilesTest, TransparencyIsPremultipliedAndReported)
{
    const std::string path = folder.File("alpha.png");
    ASSERT_TRUE(WritePNG(path, SolidRGBA(1, 1, 255, 128, 0, 128)));
    Loaded image = Load(path);
    ASSERT_TRUE(image.loaded);
    EXPECT_TRUE(image.hasAlpha);
    // Red is 255 * 128 / 255 = 128, or 0x80. Green is 128 * 128 / 255 = 64.25, rounded to 0x40.
    EXPECT_EQ(image.pixels[0], 0x80804000u);

    PNGFixture palette;
    palette.width = 2;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 0, 255}};
    // Palette entry 0, red, becomes fully transparent. Premultiplying then clears its colour too,
    // so the whole word is zero.
    palette.transparentIndices = {0};
    palette.rows = {{0, 1}};
    ASSERT_TRUE(WritePNG(path, palette));
    image = Load(path);
    ASSERT_TRUE(image.loaded);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(image.pixels[0], 0u);
    EXPECT_EQ(image.pixels[1], 0xFF0000FFu);

    PNGFixture keyed;
    keyed.width = 2;
    keyed.rows = {{10, 20, 30, 40, 50, 60}};
    // One exact colour stands for transparent: the first pixel matches it in all three samples and
    // vanishes, the second keeps its colour and gets full alpha.
    keyed.transparentColor = true;
    keyed.transparent.red = 10;
    keyed.transparent.green = 20;
    keyed.transparent.blue = 30;
    ASSERT_TRUE(WritePNG(path, keyed));
    image = Load(path);
    ASSERT_TRUE(image.loaded);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(image.pixels[0], 0u);
    EXPECT_EQ(image.pixels[1], 0xFF28323Cu);
}

TEST_F(ImageFilesTest, EveryChannelValueIsPremultipliedByEveryAlphaRoundedToNearest)
{
    // Row a holds alpha a with every channel value c: red c, green 255 - c,
    // blue c xor 0x5A.
    PNGFixture fixture;
    fixture.width = 256;
    fixture.height = 256;
    fixture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int a = 0; a < 256; ++a)
    {
        std::vector<std::uint8_t> row;
        for (int c = 0; c < 256; ++c)
        {
            row.insert(row.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c),
                                   static_cast<std::uint8_t>(c ^ 0x5A), static_cast<std::uint8_t>(a)});
        }
        fixture.rows.push_back(row);
    }
    const std::string path = folder.File("ramps.png");
    ASSERT_TRUE(WritePNG(path, fixture));
    const Loaded image = Load(path);
    ASSERT_TRUE(image.loaded);
    EXPECT_TRUE(image.hasAlpha);
    // Adding 127, half the divisor rounded down, before dividing gives the nearest integer; 255 is
    // odd, so there are no ties. For 128 * 127 = 16256 the exact quotient is 63.75 and the result
    // 64. At alpha 255 a value comes back unchanged.
    const auto times = [](unsigned value, unsigned alpha) { return (value * alpha + 127) / 255; };
    for (unsigned a = 0; a < 256; ++a)
    {
        for (unsigned c = 0; c < 256; ++c)
        {
            // Each product is at most 255 after the division, so no channel spills into the next.
            const std::uint32_t expected =
                a << 24 | times(c, a) << 16 | times(255 - c, a) << 8 | times(c ^ 0x5A, a);
            ASSERT_EQ(image.pixels[a * 256 + c], expected) << "alpha " << a << " value " << c;
        }
    }
    fixture.height = 1;
    // The last row has alpha 255 throughout, so the file keeps its alpha channel but must be
    // reported as opaque. The braces copy the row before the assignment replaces the vector.
    fixture.rows = {fixture.rows.back()};
    ASSERT_TRUE(WritePNG(path, fixture));
    EXPECT_FALSE(Load(path).hasAlpha);
}

TEST_F(ImageFilesTest, TheExtensionChoosesTheDecoderWhateverItsCase)
{
    ASSERT_TRUE(WritePNG(folder.File("upper.PNG"), SolidRGBA(3, 2, 0, 0, 255, 255)));
    const Loaded upper = Load(folder.File("upper.PNG"));
    ASSERT_TRUE(upper.loaded);
    EXPECT_EQ(upper.pixels[0], 0xFF0000FFu);

    // Without an extension the BMP decoder reads it, and refuses a PNG.
    ASSERT_TRUE(WritePNG(folder.File("noextension"), SolidRGBA(3, 2, 0, 0, 255, 255)));
    EXPECT_FALSE(Load(folder.File("noextension")).loaded);
    EXPECT_FALSE(Load(folder.File("missing.png")).loaded);
    bool hasAlpha = true;
    // An empty path and a null path both give a null bitmap, just as a missing file does.
    EXPECT_EQ(LoadImageFile("", hasAlpha), nullptr);
    EXPECT_EQ(LoadImageFile(nullptr, hasAlpha), nullptr);
}

TEST_F(ImageFilesTest, DamagedAndOversizedFilesFailCleanly)
{
    const std::string path = folder.File("good.png");
    ASSERT_TRUE(WritePNG(path, SolidRGBA(64, 64, 1, 2, 3, 255)));
    const std::string good = ReadBytes(path);
    // Keeps the subtraction below from wrapping and puts that last cut behind the one at 40 bytes.
    ASSERT_GT(good.size(), 60u);

    std::vector<std::string> damaged;
    // The signature takes 8 bytes and the header chunk 25. The cuts therefore leave nothing, the
    // signature alone, part of the header, part of the next chunk's start, half of the file, and a
    // file without its 12-byte end chunk and the 8 bytes before it.
    for (const std::size_t length : {std::size_t{0}, std::size_t{8}, std::size_t{20}, std::size_t{40},
                                     good.size() / 2, good.size() - 20})
    {
        damaged.push_back(good.substr(0, length));
    }
    std::string corrupt = good;
    // Starting at byte 40 leaves the signature and the header intact, so the damage is met only
    // after the size has been accepted. XOR with a nonzero value changes each byte it touches.
    for (std::size_t i = 40; i < corrupt.size(); i += 7)
    {
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    }
    damaged.push_back(corrupt);
    // Headers of 40000 x 40000 (past the side limit) and 30000 x 30000
    // (inside it, past the byte limit) followed by no image data.
    for (const int side : {40000, 30000})
    {
        // As 32-bit pixels, 30000 x 30000 would take 3.6 billion bytes.
        PNGFixture header;
        header.width = side;
        header.height = side;
        header.colorType = PNG_COLOR_TYPE_GRAY;
        header.headerOnly = true;
        ASSERT_TRUE(WritePNG(path, header));
        damaged.push_back(ReadBytes(path));
    }
    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        // Indices 0 to 5 are the truncated files, 6 is the corrupted one, and 7 and 8 are the bare
        // headers.
        SCOPED_TRACE(i);
        ASSERT_TRUE(WriteBytes(path, damaged[i]));
        const Loaded image = Load(path);
        EXPECT_FALSE(image.loaded);
        EXPECT_FALSE(image.hasAlpha);
    }
}

TEST_F(ImageFilesTest, NamedPipesAndFoldersLoadNothing)
{
    for (const char* name : {"pipe.png", "pipe.svg", "pipe.bmp"})
    {
        SCOPED_TRACE(name);
        // Opening a pipe for reading normally waits for a writer, so a loader that simply opened
        // the path could hang. The three extensions take the load through different decoders.
        const Orvik::TestSupport::CWatchedFifo pipe(folder.File(name));
        const Loaded image = Load(pipe.Path());
        EXPECT_FALSE(image.loaded);
        EXPECT_FALSE(pipe.Blocked());
    }
    EXPECT_FALSE(Load(folder.Path() + "/").loaded);
}

TEST_F(ImageFilesTest, AHeaderThatLiesCostsNoBitmap)
{
    const std::vector<HostileFile> files = HostilePNGFiles();
    // The signature takes 8 bytes, the header chunk 25, the data chunk 12 plus its 12 bytes of
    // data, and the end chunk 12: 69 in all.
    ASSERT_EQ(files[0].bytes.size(), 69u);
    // The first is refused for the pixels its bytes could hold, before
    // decoding; the others when their first row fails, before any bitmap.
    const std::string path = folder.File("lying.png");
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.what);
        ASSERT_TRUE(WriteBytes(path, file.bytes));
        // Starts true, so the check below shows that a failed load clears it.
        bool hasAlpha = true;
        wl::HBITMAP bitmap = nullptr;
        // Only the load runs inside the counted call, and the PNG loader is called directly rather
        // than through the choice by extension.
        const std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
            [&] { bitmap = LoadPNGFile(path.c_str(), hasAlpha); });
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_FALSE(hasAlpha);
        EXPECT_EQ(allocations, 0u) << "a bitmap was made for a file without rows";
    }
}

TEST_F(ImageFilesTest, AncillaryChunksAreSkippedWithoutBuffering)
{
    const std::string path = folder.File("chunks.png");
    ASSERT_TRUE(WritePNG(path, SolidRGBA(2, 2, 0, 0, 255, 255)));
    const std::string good = ReadBytes(path);
    // The 8-byte signature and the 25-byte header chunk. Chunks inserted here come before the
    // image data, so the reader must get past them to reach it. Their contents include zero bytes,
    // which is why the strings are built with explicit lengths.
    const std::size_t afterHeader = 33;
    // A suggested palette and a text that fit the file load as if absent;
    // one declaring 2 GB in a file of a hundred bytes fails unbuffered.
    const std::string small = good.substr(0, afterHeader) +
                              PNGChunk("sPLT", std::string("p\0\x08\x01\x02\x03\x04\x00\x05", 9)) +
                              PNGChunk("tEXt", std::string("Comment\0hi", 10)) + good.substr(afterHeader);
    // The length field reads 0x7FFFFFF0, just under the 2^31 - 1 that PNG allows, but only seven
    // bytes of content are supplied before the original file goes on.
    const std::string huge = good.substr(0, afterHeader) + std::string("\x7f\xff\xff\xf0sPLTpalette", 15) +
                             good.substr(afterHeader);
    ASSERT_TRUE(WriteBytes(path, small));
    const Loaded loaded = Load(path);
    ASSERT_TRUE(loaded.loaded);
    // The last of the four pixels, so decoding went through to the end after the extra chunks.
    EXPECT_EQ(loaded.pixels[3], 0xFF0000FFu);
    ASSERT_TRUE(WriteBytes(path, huge));
    const std::size_t largest = LargestAllocationDuring([&] { EXPECT_FALSE(Load(path).loaded); });
    // One mebibyte leaves room for ordinary working buffers, yet is far below the declared 2 GB.
    EXPECT_LT(largest, std::size_t{1} << 20);
}

TEST_F(ImageFilesTest, TheChunkChecksumsVouchForTheImageDataAndTheStreamChecksumIsNotRead)
{
    const std::string path = folder.File("checksums.png");
    ASSERT_TRUE(WritePNG(path, SolidRGBA(16, 4, 10, 20, 30, 255)));
    const std::string good = ReadBytes(path);
    // The one image data chunk follows the signature and the header; its
    // data ends in the stream's Adler-32, which the flip below breaks.
    const std::size_t start = 33;
    // The offsets below hold only if the image data directly follows the header chunk.
    ASSERT_EQ(good.substr(start + 4, 4), "IDAT");
    // The length is a four-byte big-endian number, of which only the low two bytes are read; that
    // is enough for an image of 64 pixels. The casts keep a negative char from being sign-extended
    // into the result.
    const std::size_t length =
        static_cast<std::uint8_t>(good[start + 2]) << 8 | static_cast<std::uint8_t>(good[start + 3]);
    std::string data = good.substr(start + 8, length);
    data.back() = static_cast<char>(data.back() ^ 0x01);
    const std::string before = good.substr(0, start);
    // A chunk adds 12 bytes to its data: four each for length, type and CRC.
    const std::string after = good.substr(start + 12 + length);
    std::string staleCRC = good;
    // The same byte is changed as in the rebuilt chunk, but the CRC stored behind it still belongs
    // to the old data.
    staleCRC[start + 8 + length - 1] = data.back();
    const struct
    {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"stream checksum wrong, chunk CRC right", before + PNGChunk("IDAT", data) + after, true},
        {"chunk CRC wrong", staleCRC, false},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        ASSERT_TRUE(WriteBytes(path, entry.bytes));
        const Loaded image = Load(path);
        ASSERT_EQ(image.loaded, entry.loads);
        if (entry.loads)
        {
            // 16 x 4 pixels of red 10, green 20 and blue 30, unchanged because alpha is full.
            EXPECT_EQ(image.pixels, std::vector<std::uint32_t>(64, 0xFF0A141Eu));
        }
    }
}

TEST_F(ImageFilesTest, AnImageAboveAMegapixelNeedsAByteOfInputPerThousandPixels)
{
    // Flat 1-bit grey images compress to a few hundred bytes.
    const auto flat = [](int width, int height)
    {
        PNGFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.colorType = PNG_COLOR_TYPE_GRAY;
        fixture.depth = 1;
        // Eight pixels to a byte, rounded up: 125 bytes for a width of 1000 and 256 for 2048. Set
        // bits are white.
        fixture.rows.assign(static_cast<std::size_t>(height),
                            std::vector<std::uint8_t>(static_cast<std::size_t>(width + 7) / 8, 0xFF));
        return fixture;
    };
    // The first image has 1,000,000 pixels and is not above the limit, so its tiny file is
    // accepted. The second has 4,194,304 and would need about 4 KB. The third needs about 1.2 KB
    // and has it: deflate shrinks data at most about 1032 to 1, so its 4.8 million raw bytes still
    // take more than 4 KB.
    const struct
    {
        const char* what;
        PNGFixture fixture;
        bool loads;
    } cases[] = {
        {"flat 1 Mpx", flat(1000, 1000), true},
        {"flat 4 Mpx", flat(2048, 2048), false},
        {"flat RGBA 1.2 Mpx", SolidRGBA(1200, 1000, 9, 8, 7, 255), true},
    };
    const std::string path = folder.File("flat.png");
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        ASSERT_TRUE(WritePNG(path, entry.fixture));
        const Loaded image = Load(path);
        EXPECT_EQ(image.loaded, entry.loads);
        if (entry.loads)
        {
            EXPECT_EQ(image.width, entry.fixture.width);
            // The last pixel is checked because it is right only if the rows were decoded to the
            // end.
            EXPECT_EQ(image.pixels.back(),
                      entry.fixture.colorType == PNG_COLOR_TYPE_GRAY ? 0xFFFFFFFFu : 0xFF090807u);
        }
    }
}
} // namespace
