/*
 * Takes SVG images from their source to their pixels. Texts and files are parsed and then drawn or
 * rasterised, with checks on size, colour, the byte cap and references to other files. The two
 * graphics classes on top are tested for hit testing by alpha, for the markup they build from
 * attributes, size and scale, and for their redraw requests. Drawn results are read back as pixel
 * words from the fixture's bitmap.
 */
#include "foundation/containers/CNamedAttributes.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CSVGGraphics.h"
#include "graphics/CSVGImage.h"
#include "graphics/CSVGSourceGraphics.h"
#include "graphics/DIBSections.h"
#include "graphics/IDrawSurface.h"
#include "graphics/SVGImages.h"
#include "graphics/tests/GraphicsTest.h"
#include "graphics/tests/ImageFixtures.h"
#include "windowing/gdi/GdiObjects.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <memory>
#include <string>
#include <thread>

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;
using Orvik::Core::C2DPoint;
using Orvik::Core::C2DSize;
using Orvik::Core::CColor;

// Connected to a redraw event, it counts the requests and ignores their rectangles.
class SvgRedrawCounter : public Orvik::Core::TIArgCommand<const Orvik::Core::C2DRectangle&>
{
public:
    void Execute(const Orvik::Core::C2DRectangle&) override { ++count; }
    int count = 0;
};

class SVGImageTest : public GraphicsTest
{
protected:
    // The document drawn at scale 1 onto a fresh bitmap of its size; the
    // pixel word at (x, y).
    std::uint32_t DrawnPixel(const IConstSVGImage& image, int x, int y)
    {
        // The casts cut fractions off, so a document 10.4 wide would get 10 columns.
        UseBitmap(static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()));
        image.Draw(*surface);
        return Pixel(x, y);
    }

    Orvik::TestSupport::CTempFolder folder;
};

TEST_F(SVGImageTest, SizesRoundAndTinyRasterisationsAreNull)
{
    const std::unique_ptr<IConstSVGImage> image(
        ParseSVGText("<svg xmlns='http://www.w3.org/2000/svg' width='10.4' height='10.6'><rect width='5' "
                     "height='5'/></svg>",
                     CColor()));
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(image->GetWidth(), 10.4, 1e-5);
    bool hasAlpha = false;
    const wl::HBITMAP bitmap = RasterizeSVGImage(*image, 1.0, &hasAlpha);
    ASSERT_NE(bitmap, nullptr);
    // Sizes go to the nearest whole pixel: 10.4 becomes 10 and 10.6 becomes 11, where cutting or
    // rounding up would make them equal.
    EXPECT_EQ(GetBitmapSize(bitmap), C2DSize(10, 11));
    EXPECT_TRUE(hasAlpha);
    // The rasterised bitmap belongs to the caller, who deletes it.
    wl::DeleteObject(wl::ToObject(bitmap));
    hasAlpha = false;
    // 10.4 * 0.04 is 0.416 and 10.6 * 0.04 is 0.424, and both round to 0 pixels. The flag was
    // reset before the call, so finding it true shows that it is written even when there is no
    // bitmap.
    EXPECT_EQ(RasterizeSVGImage(*image, 0.04, &hasAlpha), nullptr);
    EXPECT_TRUE(hasAlpha);
    // Past the DIB limits, or not finite: null without a bitmap.
    EXPECT_EQ(RasterizeSVGImage(*image, 1e6, nullptr), nullptr);
    EXPECT_EQ(RasterizeSVGImage(*image, std::numeric_limits<double>::infinity(), nullptr), nullptr);
    EXPECT_EQ(RasterizeSVGImage(*image, std::numeric_limits<double>::quiet_NaN(), nullptr), nullptr);

    // Without width and height the size comes from the viewBox.
    const std::unique_ptr<IConstSVGImage> viewBox(
        ParseSVGText("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 20'/>", CColor()));
    ASSERT_NE(viewBox, nullptr);
    EXPECT_DOUBLE_EQ(viewBox->GetWidth(), 30);
    EXPECT_DOUBLE_EQ(viewBox->GetHeight(), 20);
}

TEST_F(SVGImageTest, BadTextsAndFilesGiveNull)
{
    EXPECT_EQ(ParseSVGText(nullptr, CColor()), nullptr);
    EXPECT_EQ(ParseSVGText("", CColor()), nullptr);
    EXPECT_EQ(ParseSVGText("<svg", CColor()), nullptr);
    EXPECT_EQ(ParseSVGText("not svg at all", CColor()), nullptr);
    EXPECT_EQ(ParseSVGFile(folder.File("missing.svg").c_str()), nullptr);
    // The padding alone has as many bytes as the cap, so the tags take the document over it. It is
    // well formed otherwise, which leaves its length as the reason for refusal.
    const std::string big = "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'>" +
                            std::string(kMaxSVGBytes, ' ') + "</svg>";
    EXPECT_EQ(ParseSVGText(big.c_str(), CColor()), nullptr);
    ASSERT_TRUE(WriteBytes(folder.File("big.svg"), big));
    EXPECT_EQ(ParseSVGFile(folder.File("big.svg").c_str()), nullptr);
    bool hasAlpha = false;
    EXPECT_EQ(LoadSVGFileAsBitmap(folder.File("big.svg").c_str(), 1.0, &hasAlpha), nullptr);
    EXPECT_TRUE(hasAlpha);
}

TEST_F(SVGImageTest, FilesReadWholeUpToTheCap)
{
    // Lengths around the reader's growth steps and at the cap parse; one
    // byte past the cap does not.
    const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='3' height='2'>";
    const std::string tail = "</svg>";
    // The first length leaves no padding at all. A shorter one would make the unsigned subtraction
    // below wrap round.
    for (const std::size_t length : {head.size() + tail.size(), std::size_t{65535}, std::size_t{65536},
                                     std::size_t{65537}, std::size_t{3 * 65536 + 7}, kMaxSVGBytes,
                                     kMaxSVGBytes + 1})
    {
        SCOPED_TRACE(length);
        // Spaces between the tags bring the document to exactly this many bytes without changing
        // its size in pixels.
        const std::string text = head + std::string(length - head.size() - tail.size(), ' ') + tail;
        ASSERT_TRUE(WriteBytes(folder.File("sized.svg"), text));
        const std::unique_ptr<IConstSVGImage> image(ParseSVGFile(folder.File("sized.svg").c_str()));
        if (length > kMaxSVGBytes)
        {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_DOUBLE_EQ(image->GetWidth(), 3);
        EXPECT_DOUBLE_EQ(image->GetHeight(), 2);
    }
}

TEST_F(SVGImageTest, CurrentColorIsTheColourGivenAndBlackForFiles)
{
    const char* const text = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                             "<rect width='4' height='4' fill='currentColor'/></svg>";
    const std::unique_ptr<IConstSVGImage> given(ParseSVGText(text, CColor(0, 128, 255)));
    ASSERT_NE(given, nullptr);
    // The word holds alpha, red, green and blue from the top byte down: 0, 128, 255 reads as 00,
    // 80, FF behind an opaque FF.
    EXPECT_EQ(DrawnPixel(*given, 1, 1), 0xFF0080FFu);
    ASSERT_TRUE(WriteBytes(folder.File("current.svg"), text));
    // The file function takes no colour, and currentColor is then black.
    const std::unique_ptr<IConstSVGImage> file(ParseSVGFile(folder.File("current.svg").c_str()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DrawnPixel(*file, 1, 1), 0xFF000000u);
}

TEST_F(SVGImageTest, NoOtherFileIsEverLoaded)
{
    // The referenced files really exist beside the document, so an empty picture cannot be put
    // down to a missing file.
    ASSERT_TRUE(WriteBytes(folder.File("red.svg"),
                           "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                           "<rect width='4' height='4' fill='red'/></svg>"));
    ASSERT_TRUE(WritePNG(folder.File("red.png"), SolidRGBA(4, 4, 255, 0, 0, 255)));
    for (const std::string& reference :
         {std::string("red.svg"), std::string("red.png"), "file://" + folder.File("red.png")})
    {
        SCOPED_TRACE(reference);
        const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' "
                                 "xmlns:xlink='http://www.w3.org/1999/xlink' width='4' height='4'>"
                                 "<image width='4' height='4' xlink:href='" +
                                 reference + "'/><use xlink:href='" + reference + "#x'/></svg>";
        ASSERT_TRUE(WriteBytes(folder.File("outer.svg"), text));
        const std::unique_ptr<IConstSVGImage> image(ParseSVGFile(folder.File("outer.svg").c_str()));
        // A reference that is not followed does not spoil the document: it parses and leaves the
        // pixel at 0, where a loaded image would paint it red.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(DrawnPixel(*image, 2, 2), 0u);
    }
}

TEST_F(SVGImageTest, SVGGraphicsHitTestsByAlpha)
{
    CSVGGraphics graphics;
    // Without a document no point is hit, and the graphic counts as transparent.
    EXPECT_FALSE(graphics.IsOpaque(C2DPoint(0, 0)));
    EXPECT_TRUE(graphics.IsTransparent());
    // A black left half and a white right half on a 20 x 10 document.
    graphics.SetDocument(ParseSVGText("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                      "<rect width='10' height='10' fill='black'/>"
                                      "<rect x='10' width='10' height='10' fill='white'/></svg>",
                                      CColor()),
                         true);
    // Hit tests use the graphic's own coordinates, so its size has to be set before points are
    // asked for.
    graphics.FitSizeToImage();
    EXPECT_EQ(graphics.GetSize(), C2DSize(20, 10));
    EXPECT_TRUE(graphics.IsOpaque(C2DPoint(2, 5)));
    EXPECT_TRUE(graphics.IsOpaque(C2DPoint(15, 5)));
    // Columns run from 0 to 19, so 20 and -1 are the first ones outside on either side.
    EXPECT_FALSE(graphics.IsOpaque(C2DPoint(20, 5)));
    EXPECT_FALSE(graphics.IsOpaque(C2DPoint(-1, 5)));
    EXPECT_FALSE(graphics.IsTransparent());
    // Drawn at twice the size, the left half covers 20 pixels.
    graphics.SetSize(C2DSize(40, 20));
    // This point lies outside the document's own 20 x 10 and is hit only if the test scales like
    // the drawing.
    EXPECT_TRUE(graphics.IsOpaque(C2DPoint(39, 19)));
    UseBitmap(40, 20);
    graphics.Draw(*surface);
    // The edge lies at 10 * 2 = 20, so column 19 is still black and column 21 is white.
    EXPECT_EQ(Pixel(19, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(21, 10), 0xFFFFFFFFu);
}

TEST_F(SVGImageTest, SourceGraphicsBuildTheirDocumentInTheCLocale)
{
    // German writes decimals with a comma, which would break the numbers in the markup if they
    // followed the locale.
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == nullptr)
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    std::string sized;
    std::string withViewBox;
    std::string unsized;
    C2DSize fitted;
    bool drewGreen = false;
    // uselocale changes the calling thread alone, so a thread of its own leaves the locale of the
    // other tests as it was. The results go to the variables outside and are compared after the
    // join.
    std::thread thread(
        [&]
        {
            const locale_t previous = uselocale(german);
            Orvik::Containers::CNamedAttributes attributes;
            attributes.SetAttribute("fill", "red");
            CSVGSourceGraphics graphics;
            graphics.SetSource("<rect width='50' height='25' fill='currentColor'/>", &attributes);
            // The scale divides the size for the markup: 100 x 50 at scale 2 is written as 50 x
            // 25.
            graphics.SetSize(C2DSize(100, 50));
            graphics.SetScale(2.0);
            sized = graphics.BuildText(true);
            unsized = graphics.BuildText(false);
            graphics.SetColor(CColor(0, 255, 0));
            graphics.SetScale(1.0);
            graphics.SetSize(C2DSize(50, 25));
            // At scale 1 the rectangle fills the graphic, so the last pixel is hit and nothing is
            // transparent.
            drewGreen = graphics.IsOpaque(C2DPoint(49, 24)) && !graphics.IsTransparent();
            // A viewBox among the attributes takes the place of the computed one, which would
            // begin with 0 0 50.
            attributes.SetAttribute("viewBox", "0 0 5 5");
            graphics.SetSource("", &attributes);
            withViewBox = graphics.BuildText(true);

            CSVGSourceGraphics fit;
            fit.SetSource("", nullptr);
            Orvik::Containers::CNamedAttributes size;
            size.SetAttribute("width", "30");
            size.SetAttribute("height", "20");
            fit.SetSource("", &size);
            fit.SetScale(1.5);
            fit.SetHorizontalMargin(2);
            fit.SetVerticalMargin(3);
            // The margins count on both sides and are not scaled: 30 * 1.5 + 2 * 2 = 49 and 20 *
            // 1.5 + 2 * 3 = 36.
            fit.FitSizeToSVG();
            fitted = fit.GetSize();
            uselocale(previous);
        });
    thread.join();
    // The locale is freed after the join, as the thread uses it until then.
    freelocale(german);
    EXPECT_EQ(
        sized,
        "<svg fill=\"red\" width=\"50.000000\" height=\"25.000000\" "
        "viewBox=\"0 0 50.000000 25.000000\">\n<rect width='50' height='25' fill='currentColor'/></svg>\n");
    // Without the size the attributes are kept, but width, height and viewBox are left out.
    EXPECT_EQ(unsized, "<svg fill=\"red\">\n<rect width='50' height='25' fill='currentColor'/></svg>\n");
    EXPECT_NE(withViewBox.find("viewBox=\"0 0 5 5\""), std::string::npos);
    EXPECT_EQ(withViewBox.find("viewBox=\"0 0 50"), std::string::npos);
    EXPECT_TRUE(drewGreen);
    EXPECT_EQ(fitted, C2DSize(49, 36));
}

TEST_F(SVGImageTest, SourceGraphicsRebuildOnlyOnChange)
{
    CSVGSourceGraphics graphics;
    SvgRedrawCounter counter;
    graphics.GetRedrawRequestEvent().Connect(&counter);
    const int& redraws = counter.count;
    // This is the colour the graphic already has, so no redraw is asked for.
    graphics.SetColor(CColor());
    EXPECT_EQ(redraws, 0);
    graphics.SetColor(CColor(1, 2, 3));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(graphics.GetColor(), CColor(1, 2, 3));
    graphics.SetInnerText("<circle r='3'/>");
    EXPECT_STREQ(graphics.GetInnerText(), "<circle r='3'/>");
    EXPECT_EQ(redraws, 2);
}
} // namespace
