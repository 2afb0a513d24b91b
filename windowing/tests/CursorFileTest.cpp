/*
 * Builds cursor files in memory, byte by byte, and checks what the reader and the cursor calls
 * make of them. Bitmap makes one image, CursorFile puts a directory in front of its images, and
 * AnimatedFile wraps such files as frames of a RIFF container. Colour supplies both the stored
 * pixels and the expected ones, so the two agree by construction. The hostile-file cases patch
 * fields at fixed offsets, so a change to a builder's layout means changing those offsets too.
 */
#include "windowing/core/CursorFile.h"
#include "windowing/core/Cursors.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/tests/LayerTestFixture.h"

#include "testsupport/CTempFolder.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace wl::testing
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

// Little-endian, with higher bits dropped: 0x1234 is stored as 34 12.
void Put16(Bytes& bytes, std::size_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& bytes, std::size_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, (value >> 16) & 0xFFFF);
}

// Overwrites four bytes in place, lowest first. There is no range check, so the caller must make
// sure that offset + 4 is within the buffer.
void Set32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The colour (0xRRGGBB) the test images hold at a pixel; the top-left pixel
// is transparent.
std::uint32_t Colour(int bitCount, int x, int y)
{
    if (bitCount <= 8)
    {
        // The index wraps at the size of the colour table. With 4 bits, pixel (3, 9) has index 12,
        // giving red 0xF3, green 0x80 and blue 0x0C.
        const int index = (x + y) % (1 << bitCount);
        return static_cast<std::uint32_t>(0xFF - index) << 16 | 0x80u << 8 |
               static_cast<std::uint32_t>(index);
    }
    // Red and green stay within their bytes only while x and y are below 64. The side-256 image
    // goes beyond that, but its test looks only at the width.
    return static_cast<std::uint32_t>(x * 4) << 16 | static_cast<std::uint32_t>(y * 4) << 8 | 0x40u;
}

// A bottom-up image with colour table (up to 8 bits), pixels and AND mask.
Bytes Bitmap(int side, int bitCount)
{
    Bytes bytes;
    // The header is 40 bytes: size, width, height, planes and bit count take 16, and the six zero
    // fields below take 24.
    Put32(bytes, 40);
    Put32(bytes, static_cast<std::size_t>(side));
    // The stored height counts the colour rows and the mask rows together, so a side of 32 is
    // written as 64.
    Put32(bytes, static_cast<std::size_t>(side) * 2);
    Put16(bytes, 1);
    Put16(bytes, static_cast<std::size_t>(bitCount));
    for (int i = 0; i < 6; ++i)
    {
        // These zeros include the compression field, meaning plain pixels, and the count of
        // colours used, meaning a full table for the depth.
        Put32(bytes, 0);
    }
    if (bitCount <= 8)
    {
        for (int index = 0; index < (1 << bitCount); ++index)
        {
            // With y = 0 the sum in Colour is the index itself, so this yields the table entry for
            // that index. Little-endian order puts blue first, as the table needs.
            Put32(bytes, Colour(bitCount, index, 0));
        }
    }
    // Rows are padded to whole 32-bit units: a mask row for side 48 needs 48 bits and takes (48 +
    // 31) / 32 = 2 units, or 8 bytes.
    const std::size_t colourStride = ((static_cast<std::size_t>(side) * bitCount + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(side) + 31) / 32) * 4;
    for (int y = side - 1; y >= 0; --y)
    {
        Bytes row(colourStride, 0);
        for (int x = 0; x < side; ++x)
        {
            const std::uint32_t colour = Colour(bitCount, x, y);
            if (bitCount <= 8)
            {
                const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
                const auto index = static_cast<std::uint8_t>((x + y) % (1 << bitCount));
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 is shifted by 4
                // into the upper half of the byte and x = 1 by 0 into the lower half.
                row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bitCount - bit % 8));
            }
            else
            {
                const std::size_t at = static_cast<std::size_t>(x) * (bitCount / 8);
                row[at] = static_cast<std::uint8_t>(colour);
                row[at + 1] = static_cast<std::uint8_t>(colour >> 8);
                row[at + 2] = static_cast<std::uint8_t>(colour >> 16);
                if (bitCount == 32)
                {
                    // Only 32-bit images carry alpha, so here the top-left pixel is transparent by
                    // its alpha as well as by the mask.
                    row[at + 3] = x == 0 && y == 0 ? 0 : 0xFF;
                }
            }
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    for (int y = side - 1; y >= 0; --y)
    {
        Bytes row(maskStride, 0);
        // Row 0 is written last because the mask is bottom-up too. A set bit means transparent,
        // and 0x80 is the leftmost pixel.
        if (y == 0)
        {
            row[0] = 0x80;
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

struct Image
{
    int side;
    int bitCount;
    POINT hotspot;
};

Bytes CursorFile(const std::vector<Image>& images)
{
    Bytes bytes;
    Put16(bytes, 0);
    // Type 2 marks a cursor file; an icon file has type 1.
    Put16(bytes, 2);
    Put16(bytes, images.size());
    std::vector<Bytes> bitmaps;
    // The image data starts after the 6-byte header and one 16-byte entry per image: at 22 for one
    // image, at 38 for two.
    std::size_t offset = 6 + 16 * images.size();
    for (const Image& image : images)
    {
        bitmaps.push_back(Bitmap(image.side, image.bitCount));
        // A side of 256 does not fit in a byte, and the format writes it as 0.
        bytes.push_back(static_cast<std::uint8_t>(image.side == 256 ? 0 : image.side));
        bytes.push_back(static_cast<std::uint8_t>(image.side == 256 ? 0 : image.side));
        bytes.push_back(0);
        bytes.push_back(0);
        // In a cursor entry these two fields hold the hotspot, where an icon entry has planes and
        // bit count.
        Put16(bytes, static_cast<std::size_t>(image.hotspot.x));
        Put16(bytes, static_cast<std::size_t>(image.hotspot.y));
        Put32(bytes, bitmaps.back().size());
        Put32(bytes, offset);
        offset += bitmaps.back().size();
    }
    for (const Bytes& bitmap : bitmaps)
    {
        bytes.insert(bytes.end(), bitmap.begin(), bitmap.end());
    }
    return bytes;
}

void PutChunk(Bytes& bytes, const char* id, const Bytes& data)
{
    bytes.insert(bytes.end(), id, id + 4);
    Put32(bytes, data.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Chunks start at even offsets, so odd data gets a padding byte, which the size written above
    // does not count.
    if (data.size() % 2 != 0)
    {
        bytes.push_back(0);
    }
}

// Three frames (sides 16, 24, 32, hotspots (1, 1), (2, 2), (3, 3)) played in
// the order 0, 1, 2, 1 with rates 6, 12, 18, 24 jiffies.
Bytes AnimatedFile()
{
    Bytes header;
    // In order: header size, 3 frames, 4 steps, four zero fields, a default rate of 10 and a flag
    // saying that the frames are whole icon or cursor files. The rate chunk below overrides the
    // default.
    for (const std::size_t value : {36, 3, 4, 0, 0, 0, 0, 10, 1})
    {
        Put32(header, value);
    }
    Bytes rates;
    Bytes sequence;
    for (const std::size_t step : {0, 1, 2, 1})
    {
        Put32(sequence, step);
        // The rates already written decide the next one: with 8 bytes in place, (8 / 4 + 1) * 6
        // gives 18.
        Put32(rates, (rates.size() / 4 + 1) * 6);
    }
    // The type name is part of the list's data, so it counts in the chunk size; the same goes for
    // the name that opens the RIFF body.
    Bytes frames{'f', 'r', 'a', 'm'};
    for (int frame = 0; frame < 3; ++frame)
    {
        PutChunk(frames, "icon", CursorFile({Image{16 + 8 * frame, 8, POINT{frame + 1, frame + 1}}}));
    }
    Bytes body{'A', 'C', 'O', 'N'};
    PutChunk(body, "anih", header);
    PutChunk(body, "rate", rates);
    PutChunk(body, "seq ", sequence);
    PutChunk(body, "LIST", frames);
    Bytes file;
    PutChunk(file, "RIFF", body);
    return file;
}

// Pixels are stored row by row from the top, unlike in the file. The coordinates must lie inside
// the frame.
std::uint32_t PixelAt(const CursorFrame& frame, int x, int y)
{
    return frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                        static_cast<std::size_t>(x)];
}

TEST(CursorFile, StaticImagesOfEveryDepthLoadWithTheirHotspotAndMask)
{
    for (const int bitCount : {1, 4, 8, 24, 32})
    {
        const Bytes file = CursorFile({Image{32, bitCount, POINT{5, 7}}});
        CursorImage cursor;
        std::string error;
        ASSERT_TRUE(ReadCursorFile(file.data(), file.size(), 32, cursor, &error))
            << bitCount << ": " << error;
        ASSERT_EQ(cursor.frames.size(), 1u);
        const CursorFrame& frame = cursor.frames[0];
        EXPECT_EQ(frame.width, 32);
        EXPECT_EQ(frame.height, 32);
        EXPECT_EQ(cursor.hotspot.x, 5);
        EXPECT_EQ(cursor.hotspot.y, 7);
        // The whole value must be zero, so the colour of a masked pixel is cleared along with its
        // alpha.
        EXPECT_EQ(PixelAt(frame, 0, 0), 0u) << bitCount << ": the masked pixel is transparent";
        for (const POINT point : {POINT{1, 0}, POINT{3, 9}, POINT{31, 31}})
        {
            EXPECT_EQ(PixelAt(frame, point.x, point.y), 0xFF000000u | Colour(bitCount, point.x, point.y))
                << bitCount << " bits at " << point.x << ", " << point.y;
        }
    }
}

TEST(CursorFile, TheImageClosestToThePreferredSizeIsTaken)
{
    const Bytes file = CursorFile({Image{16, 8, POINT{1, 1}}, Image{32, 8, POINT{2, 2}},
                                   Image{48, 8, POINT{3, 3}}, Image{256, 32, POINT{4, 4}}});
    // Two cases are ties: 40 is 8 away from both 32 and 48, and 24 is 8 away from both 16 and 32.
    // The larger image is expected each time.
    const struct
    {
        int preferred;
        int side;
    } cases[] = {{32, 32}, {40, 48}, {24, 32}, {20, 16}, {64, 48}, {200, 256}};
    for (const auto& testCase : cases)
    {
        CursorImage cursor;
        ASSERT_TRUE(ReadCursorFile(file.data(), file.size(), testCase.preferred, cursor));
        EXPECT_EQ(cursor.frames[0].width, testCase.side) << testCase.preferred;
    }
}

TEST(CursorFile, AnAnimationGivesOneFramePerStepWithItsDelay)
{
    const Bytes file = AnimatedFile();
    CursorImage cursor;
    std::string error;
    ASSERT_TRUE(ReadCursorFile(file.data(), file.size(), 32, cursor, &error)) << error;
    ASSERT_EQ(cursor.frames.size(), 4u);
    // Frame 1 is played twice, so its side of 24 appears at steps 1 and 3. A jiffy is 1/60 second,
    // so 6 jiffies last 100 ms.
    const int sides[] = {16, 24, 32, 24};
    const DWORD delays[] = {100, 200, 300, 400};
    for (std::size_t step = 0; step < 4; ++step)
    {
        EXPECT_EQ(cursor.frames[step].width, sides[step]);
        EXPECT_EQ(cursor.frames[step].delayMs, delays[step]);
    }
    // The cursor has a single hotspot, taken from the first frame although the later ones store
    // others.
    EXPECT_EQ(cursor.hotspot.x, 1);
    EXPECT_EQ(cursor.hotspot.y, 1);
}

TEST(CursorFile, HostileFilesFailCleanlyAndLeaveTheCursorAsItWas)
{
    const Bytes still = CursorFile({Image{16, 8, POINT{1, 1}}});
    const Bytes animated = AnimatedFile();
    // Offsets in the animation: "anih" data at 20, the frame list after the
    // rate and sequence chunks.
    const std::size_t listOffset = 20 + 36 + 8 + 16 + 8 + 16;
    const std::size_t bitmap = 6 + 16;
    const struct
    {
        const char* what;
        bool animation;
        std::size_t offset;
        std::uint32_t value;
    } cases[] = {
        {"no images", false, 4, 0},
        {"too many images", false, 4, 0xFFFF},
        {"an image offset past the end", false, 6 + 12, 0xFFFFFFF0u},
        {"an image size past the end", false, 6 + 8, 0xFFFFFFFFu},
        {"a huge width", false, bitmap + 4, 0x7FFFFFFF},
        {"a negative width", false, bitmap + 4, 0xFFFFFFFFu},
        {"an odd height", false, bitmap + 8, 31},
        {"16 bits", false, bitmap + 14, 16},
        {"compressed", false, bitmap + 16, 1},
        {"a colour table larger than 8 bits allow", false, bitmap + 32, 0x40000000},
        {"a huge header", false, bitmap, 0x7FFFFFFF},
        {"a PNG image", false, bitmap, 0x474E5089u},
        {"a huge frame count", true, 20 + 4, 0xFFFFFFFFu},
        {"more frames than the file holds", true, 20 + 4, 4},
        {"a huge step count", true, 20 + 8, 0x7FFFFFFF},
        {"a sequence naming a missing frame", true, 20 + 36 + 8 + 16 + 8, 99},
        {"raw bitmap frames", true, 20 + 32, 0},
        {"a frame list past the end", true, listOffset + 4, 0x7FFFFFF0},
        {"a frame chunk past its list", true, listOffset + 16, 0x10000},
    };
    CursorImage sentinel;
    // An id that a fresh read would not leave behind, so a failed read that touched the cursor
    // shows up in the checks below.
    sentinel.systemId = 7;
    sentinel.hotspot = POINT{3, 4};
    for (const auto& testCase : cases)
    {
        Bytes file = testCase.animation ? animated : still;
        ASSERT_LE(testCase.offset + 4, file.size()) << testCase.what;
        // Four bytes are written even where the field has two. The image-count cases therefore
        // also zero the width and height bytes of the first entry.
        Set32(file, testCase.offset, testCase.value);
        CursorImage cursor = sentinel;
        std::string error;
        EXPECT_FALSE(ReadCursorFile(file.data(), file.size(), 32, cursor, &error)) << testCase.what;
        EXPECT_FALSE(error.empty()) << testCase.what;
        EXPECT_EQ(cursor.systemId, 7) << testCase.what;
        EXPECT_TRUE(cursor.frames.empty()) << testCase.what;
    }
    for (const Bytes* file : {&still, &animated})
    {
        // Each shorter length must fail, from an empty file to one that lacks just its last byte.
        // The full length is left out because that file loads.
        for (std::size_t length = 0; length < file->size(); ++length)
        {
            CursorImage cursor = sentinel;
            EXPECT_FALSE(ReadCursorFile(file->data(), length, 32, cursor)) << "cut at " << length;
            EXPECT_EQ(cursor.systemId, 7);
        }
    }
}

using Cursors = LayerTest;

TEST_F(Cursors, SystemCursorsAreSharedAndFileCursorsLoadAtTheSystemScale)
{
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursor(nullptr, IDC_HAND), arrow);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // Destroying a shared system cursor reports success but leaves it in place, as the next load
    // shows.
    EXPECT_TRUE(DestroyCursor(arrow));
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow) << "never destroyed";

    const Orvik::TestSupport::CTempFolder folder;
    const Bytes bytes = CursorFile({Image{32, 32, POINT{1, 2}}, Image{48, 32, POINT{3, 4}}});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded.
    std::ofstream(folder.File("hand.cur"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Must come before the loads, since the image is chosen while the file is read. 144 dpi is 1.5
    // times the base of 96, so the preferred size is 48.
    headless::SetSystemDpi(144);
    const HCURSOR large = LoadCursorFromFile(folder.File("hand.cur").c_str());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(LoadCursorFromFile(folder.File("missing.cur").c_str()), nullptr);
    const HCURSOR fromMemory = CreateCursorFromFileImage(bytes.data(), bytes.size());
    ASSERT_NE(fromMemory, nullptr);

    // The call returns the cursor it replaces: none here, and the one set here at the next call.
    EXPECT_EQ(SetCursor(large), nullptr);
    std::optional<CursorImage> shown = headless::CurrentCursor();
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->frames.size(), 1u);
    EXPECT_EQ(shown->frames[0].width, 48) << "closest to 32 x 1.5";
    EXPECT_EQ(shown->hotspot.x, 3);
    EXPECT_EQ(SetCursor(fromMemory), large);
    EXPECT_EQ(headless::CurrentCursor()->frames[0].width, 48) << "the default size is the system's";
    EXPECT_EQ(GetCursor(), fromMemory);
    EXPECT_TRUE(DestroyCursor(large));
    EXPECT_FALSE(DestroyCursor(large));
}

TEST_F(Cursors, TheClassCursorIsSetOverTheClientAreaUnlessTheParentDecides)
{
    WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &TestWindows::Procedure;
    windowClass.lpszClassName = "CrossWindow";
    windowClass.hCursor = LoadCursor(nullptr, IDC_CROSS);
    ASSERT_NE(RegisterClassEx(&windowClass), 0);
    const HWND parent = Create("Parent", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200});
    CreateWindowEx(0, "CrossWindow", "Child", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr, nullptr,
                   nullptr);
    bool parentDecides = false;
    TestWindows::SetHandler(
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            // The default handling of the child asks its parent first, and a nonzero answer stops
            // it from setting the class cursor. The flag is captured by reference, so the test can
            // switch it later.
            if (hwnd == parent && message == WM_SETCURSOR && parentDecides)
            {
                SetCursor(LoadCursor(nullptr, IDC_WAIT));
                return 1;
            }
            return std::nullopt;
        });
    headless::MoveTo(POINT{10, 10});
    headless::Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS));
    // The system id is the number behind the IDC constant: 32515 for the cross and 32514 for the
    // wait cursor.
    EXPECT_EQ(headless::CurrentCursor()->systemId, 32515);
    parentDecides = true;
    // Another move is needed to have the cursor chosen again; changing the flag alone sends no
    // message.
    headless::MoveTo(POINT{12, 10});
    headless::Pump();
    EXPECT_EQ(headless::CurrentCursor()->systemId, 32514);
}
} // namespace
} // namespace wl::testing
