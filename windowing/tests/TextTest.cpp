/*
 * Exercises fonts, text measuring and text drawing on a white 200 by 60 memory bitmap. A test
 * usually selects a font through the fixture, calls a text function and then checks the returned
 * extents or counts the pixels that are no longer white. Fonts stay owned by the fixture, which
 * frees them after the DC. Several expectations rely on DejaVu Sans being installed, and the font
 * file tests on its usual Linux path.
 */
#include "windowing/core/SysColors.h"
#include "windowing/gdi/CairoBridge.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/Font.h"
#include "windowing/gdi/FontResources.h"
#include "windowing/gdi/TextDrawing.h"
#include "windowing/tests/PaintTestFixture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace wl::testing
{
namespace
{
// A white memory bitmap with DejaVu Sans of the given em height selected.
class TextTest : public PaintTest
{
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        bitmap = CreateCompatibleBitmap(nullptr, 200, 60);
        hdc = CreateCompatibleDC(nullptr);
        SelectObject(hdc, ToObject(bitmap));
        const RECT all{0, 0, 200, 60};
        FillRect(hdc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    void TearDown() override
    {
        // The DC is deleted first because the bitmap and the last font are still selected into it.
        DeleteDC(hdc);
        DeleteObject(ToObject(bitmap));
        for (const HFONT font : fonts)
        {
            DeleteObject(ToObject(font));
        }
        PaintTest::TearDown();
    }

    // A negative height is the em height in pixels, a positive one the cell height (ascent plus
    // descent). The font is freed in TearDown; a test that deletes it earlier must also take it
    // out of fonts. The face name has to fit lfFaceName with its terminator.
    HFONT Select(LONG height, const char* face = "DejaVu Sans")
    {
        LOGFONT logFont;
        logFont.lfHeight = height;
        std::strcpy(logFont.lfFaceName, face);
        const HFONT font = CreateFontIndirect(&logFont);
        fonts.push_back(font);
        SelectObject(hdc, ToObject(font));
        return font;
    }

    // Counts the pixels that differ from white, antialiased edges included. Right and bottom edges
    // are excluded, and the rectangle should lie inside the bitmap.
    int CountInk(const RECT& rect)
    {
        int ink = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
        {
            for (int x = rect.left; x < rect.right; ++x)
            {
                ink += GetPixel(hdc, x, y) != kWhite ? 1 : 0;
            }
        }
        return ink;
    }

    HBITMAP bitmap = nullptr;
    HDC hdc = nullptr;
    std::vector<HFONT> fonts;
};

TEST_F(TextTest, MetricsAndExtentsScaleWithTheSize)
{
    const char* const text = "Window layer";
    Select(-12);
    SIZE small;
    TEXTMETRIC smallMetrics;
    // A length of -1 measures up to the terminating zero.
    ASSERT_TRUE(GetTextExtentPoint32(hdc, text, -1, &small));
    ASSERT_TRUE(GetTextMetrics(hdc, &smallMetrics));
    Select(-24);
    SIZE large;
    TEXTMETRIC largeMetrics;
    ASSERT_TRUE(GetTextExtentPoint32(hdc, text, -1, &large));
    ASSERT_TRUE(GetTextMetrics(hdc, &largeMetrics));
    EXPECT_GT(small.cx, 40);
    // Twice the em height doubles the width and the cell height, apart from rounding to whole
    // pixels.
    EXPECT_NEAR(large.cx, 2 * small.cx, 1);
    EXPECT_NEAR(largeMetrics.tmHeight, 2 * smallMetrics.tmHeight, 2);
    EXPECT_EQ(smallMetrics.tmHeight, smallMetrics.tmAscent + smallMetrics.tmDescent);
    EXPECT_EQ(small.cy, smallMetrics.tmHeight);

    // A positive height is the cell height.
    Select(largeMetrics.tmHeight);
    TEXTMETRIC cell;
    GetTextMetrics(hdc, &cell);
    EXPECT_NEAR(cell.tmHeight, largeMetrics.tmHeight, 1);
    double pixels = 0;
    // The font was made from the cell height of the 24 pixel font, so turning it back into an em
    // size should give about 24. The returned face carries a reference that the caller has to
    // drop.
    cairo_font_face_t* const face = CairoFontFace(fonts.back(), &pixels);
    ASSERT_NE(face, nullptr);
    EXPECT_NEAR(pixels, 24.0, 1.0);
    cairo_font_face_destroy(face);
}

TEST_F(TextTest, TheStockFontFollowsTheSystemDpiLikeTheMessageFont)
{
    // Cell heights: the stock font in a new DC, and the message font.
    const auto heights = []
    {
        // A new DC starts with the stock font selected, so it is measured before the message font
        // replaces it.
        const HDC fresh = CreateCompatibleDC(nullptr);
        TEXTMETRIC stock;
        GetTextMetrics(fresh, &stock);
        LOGFONT logFont;
        GetMessageFont(logFont);
        const HFONT messageFont = CreateFontIndirect(&logFont);
        SelectObject(fresh, ToObject(messageFont));
        TEXTMETRIC message;
        GetTextMetrics(fresh, &message);
        // Deleting the DC first releases the message font, which was still selected.
        DeleteDC(fresh);
        DeleteObject(ToObject(messageFont));
        return std::pair{stock.tmHeight, message.tmHeight};
    };
    const auto [stock96, message96] = heights();
    EXPECT_EQ(stock96, message96);
    // 144 dpi is 1.5 times the usual 96. The lambda makes a new DC and message font on each call,
    // so the second call measures under the new setting.
    headless::SetSystemDpi(144);
    const auto [stock144, message144] = heights();
    EXPECT_NEAR(stock144, 1.5 * stock96, 1);
    EXPECT_NEAR(message144, 1.5 * message96, 1);
    LOGFONT stockFont;
    ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof stockFont, &stockFont), sizeof stockFont);
    // 9 points at 144 dpi are 9 * 144 / 72 = 18 pixels, negative because it is an em height.
    EXPECT_EQ(stockFont.lfHeight, -18);
}

TEST_F(TextTest, TextThatIsNotUtf8IsReadAsWindows1252)
{
    Select(-16);
    SIZE utf8;
    SIZE legacy;
    // Both strings spell the same six characters, an accented "cafe", a space and the euro sign:
    // first in UTF-8, then as the single bytes E9 and 80 of Windows-1252. Equal widths show that
    // both were decoded alike.
    GetTextExtentPoint32(hdc, "caf\xC3\xA9 \xE2\x82\xAC", -1, &utf8);
    GetTextExtentPoint32(hdc, "caf\xE9 \x80", -1, &legacy);
    EXPECT_EQ(legacy.cx, utf8.cx);
    // Counts are bytes: the first four bytes of the UTF-8 text cut a
    // character, so those bytes are read as Windows-1252 too.
    SIZE cut;
    // Four bytes end after C3, the first half of a two-byte character. Read as Windows-1252, C3 is
    // a capital A with tilde, which the next string writes in proper UTF-8 as C3 83.
    GetTextExtentPoint32(hdc, "caf\xC3\xA9", 4, &cut);
    SIZE cafe;
    GetTextExtentPoint32(hdc, "caf\xC3\x83", -1, &cafe);
    EXPECT_EQ(cut.cx, cafe.cx);
}

TEST_F(TextTest, DrawTextMeasuresWrapsAlignsAndStaysInItsRectangle)
{
    Select(-12);
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    // DT_CALCRECT takes the width of 60 as the wrapping limit, returns the height of the two lines
    // and sets right to the width they need.
    RECT measured{0, 0, 60, 0};
    EXPECT_EQ(DrawText(hdc, "one two three four", -1, &measured, DT_WORDBREAK | DT_CALCRECT),
              2 * metrics.tmHeight);
    EXPECT_LE(measured.right, 60);
    RECT oneLine{0, 0, 0, 0};
    // Without DT_SINGLELINE the newline starts a second line, even though the rectangle is empty.
    EXPECT_EQ(DrawText(hdc, "a&&b\nc", -1, &oneLine, DT_CALCRECT), 2 * metrics.tmHeight);
    EXPECT_EQ(CountInk(RECT{0, 0, 200, 60}), 0) << "measuring draws nothing";

    RECT box{50, 10, 150, 40};
    SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, "Centred", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_GT(CountInk(box), 20);
    // The four strips above, below, left and right of the box make up the rest of the bitmap, so a
    // sum of 0 means no ink left the box.
    EXPECT_EQ(CountInk(RECT{0, 0, 200, 10}) + CountInk(RECT{0, 40, 200, 60}) + CountInk(RECT{0, 10, 50, 40}) +
                  CountInk(RECT{150, 10, 200, 40}),
              0);
    // Centred: about as much ink left of the middle as right of it.
    const int left = CountInk(RECT{50, 10, 100, 40});
    const int right = CountInk(RECT{100, 10, 150, 40});
    // Glyphs differ in weight, so the halves may differ by less than a third of the total: 60 and
    // 40 pass (20 < 33), 70 and 30 do not.
    EXPECT_LT(std::abs(left - right), (left + right) / 3);

    // This area starts below the box, so ink from the centred text cannot disturb the count.
    RECT clipped{0, 45, 30, 60};
    DrawText(hdc, "far too long a line for this", -1, &clipped, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(CountInk(RECT{30, 45, 200, 60}), 0);
}

// The head that fits a width is the longest one whose extent is within it,
// whole characters, whatever follows it.
TEST_F(TextTest, TheFittingHeadIsTheLongestThatMeasuresWithinTheWidth)
{
    Select(-12);
    // A very long text whose fitting head is short. To fit 200 letters into 480 pixels each would
    // have to be at most 2.4 pixels wide, far narrower than a 12 pixel w, so the 200 byte limit of
    // the loop below does not cut off the answer.
    const std::string longWord(100000, 'w');
    struct Row
    {
        std::string text;
        int width;
    };
    const Row rows[] = {
        {"Impulse response", 0},
        {"Impulse response", 1},
        {"Impulse response", 40},
        {"Impulse response", 1000},
        {"\u00e9t\u00e9 \u2192 \u4e2d\u6587", 30},
        {"", 10},
        {longWord, 480},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text.substr(0, 20) + " in " + std::to_string(row.width));
        // The result is a length in bytes, not in characters.
        const std::size_t fits = detail::FittingHead(hdc, row.text, row.width);
        std::size_t expected = 0;
        for (std::size_t end = 1; end <= std::min<std::size_t>(row.text.size(), 200); ++end)
        {
            SIZE size{0, 0};
            // A byte of the form 10xxxxxx continues a UTF-8 character, so a head that stops before
            // one would split it. For C3 A9, end 1 is rejected and end 2 accepted.
            const bool whole =
                end == row.text.size() || (static_cast<unsigned char>(row.text[end]) & 0xC0) != 0x80;
            if (whole && GetTextExtentPoint32(hdc, row.text.c_str(), static_cast<int>(end), &size) != 0 &&
                size.cx <= row.width)
            {
                // Heads are tried from short to long, so the last one that fits is the longest. If
                // none fits, the result stays 0.
                expected = end;
            }
        }
        EXPECT_EQ(fits, expected);
    }
}

TEST_F(TextTest, FontsOfOneRequestShareTheirMatchAcrossDeletionAndFontChanges)
{
    // The first font of a request goes before the second is made, and the
    // application fonts change while the second lives: both later fonts
    // still draw the same ink as the first.
    const RECT line{0, 0, 200, 30};
    SetBkMode(hdc, TRANSPARENT);
    const HFONT first = Select(-16);
    TextOut(hdc, 2, 2, "Shared face", -1);
    const int ink = CountInk(line);
    ASSERT_GT(ink, 0);
    // The font must be out of the DC before it is deleted, and out of fonts so that TearDown does
    // not delete it again.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(ToObject(first));
    fonts.erase(std::find(fonts.begin(), fonts.end(), first));
    const auto redraw = [&]
    {
        // The line is cleared first; otherwise the old ink would be counted along with the new.
        FillRect(hdc, &line, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TextOut(hdc, 2, 2, "Shared face", -1);
        return CountInk(line);
    };
    Select(-16);
    EXPECT_EQ(redraw(), ink);
    const char* const path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_EQ(AddFontResource(path), 1);
    EXPECT_EQ(redraw(), ink);
    ASSERT_EQ(RemoveFontResource(path), 1);
    EXPECT_EQ(redraw(), ink);
    // The third font is created after the application fonts changed twice, whereas the second one
    // lived through both changes.
    Select(-16);
    EXPECT_EQ(redraw(), ink);
}

TEST_F(TextTest, PrivateFontFilesAreCountedPerFile)
{
    const char* const path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Two adds of one file need two removes. The third remove finds nothing and returns 0, as does
    // adding a path that does not exist.
    EXPECT_EQ(AddFontResource(path), 1);
    EXPECT_EQ(AddFontResource(path), 1);
    EXPECT_EQ(RemoveFontResource(path), 1);
    EXPECT_EQ(RemoveFontResource(path), 1);
    EXPECT_EQ(RemoveFontResource(path), 0) << "the count reached 0";
    EXPECT_EQ(AddFontResource("/nonexistent/font.ttf"), 0);
}
} // namespace
} // namespace wl::testing

namespace wl::testing
{
namespace
{
TEST_F(TextTest, QualityThreeDrawsWithoutAntialiasing)
{
    for (const BYTE quality : {DEFAULT_QUALITY, NONANTIALIASED_QUALITY})
    {
        const RECT all{0, 0, 200, 60};
        // The bitmap is used for both qualities, so the first text has to be wiped before the
        // second is drawn.
        FillRect(hdc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LOGFONT logFont;
        logFont.lfHeight = -20;
        logFont.lfQuality = quality;
        std::strcpy(logFont.lfFaceName, "DejaVu Sans");
        const HFONT font = CreateFontIndirect(&logFont);
        fonts.push_back(font);
        SelectObject(hdc, ToObject(font));
        SetBkMode(hdc, TRANSPARENT);
        TextOut(hdc, 2, 2, "Sample text", -1);
        // Pixels that are neither black nor white come from antialiasing.
        int grey = 0;
        int black = 0;
        for (int y = 0; y < 60; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                const COLORREF pixel = GetPixel(hdc, x, y);
                black += pixel == kBlack ? 1 : 0;
                grey += pixel != kBlack && pixel != kWhite ? 1 : 0;
            }
        }
        EXPECT_GT(black, 50) << int{quality};
        // Works in both directions: the default quality must produce grey pixels and
        // NONANTIALIASED_QUALITY must produce none. The int conversion prints the quality as a
        // number instead of a character.
        EXPECT_EQ(grey == 0, quality == NONANTIALIASED_QUALITY) << int{quality};
    }
}
} // namespace
} // namespace wl::testing
