#include "graphics/SVGBounds.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/SVGDocumentScan.h"
#include "graphics/SVGImages.h"
#include "graphics/tests/GraphicsTest.h"
#include "graphics/tests/ImageFixtures.h"
#include "testsupport/CTempFolder.h"
#include "windowing/gdi/GdiObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;
using Orvik::Core::CColor;

std::string Document(const std::string& size, const std::string& content, const std::string& prologue = "")
{
    return prologue + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " +
           size + ">" + content + "</svg>";
}

std::string Repeat(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
    {
        repeated += text;
    }
    return repeated;
}

// Groups l1 … lN, each holding ten <use> of the one below, l0 a rectangle;
// the document draws lN once: about 10^N instances.
std::string FanOut(int levels, const std::string& href = "href")
{
    std::string defs = "<defs><rect id='l0' width='1' height='1'/>";
    for (int level = 1; level <= levels; ++level)
    {
        defs += "<g id='l" + std::to_string(level) + "'>" +
                Repeat("<use " + href + "='#l" + std::to_string(level - 1) + "'/>", 10) + "</g>";
    }
    return defs + "</defs><use " + href + "='#l" + std::to_string(levels) + "'/>";
}

std::string Blur(const std::string& deviation, const std::string& units = "")
{
    return "<filter id='f' " + units + "><feGaussianBlur stdDeviation='" + deviation +
           "'/></filter><rect width='100%' height='100%' filter='url(#f)'/>";
}

// Content that makes the document's elements this deep, the root included.
std::string Nested(int depth)
{
    return Repeat("<g>", depth - 2) + "<rect width='1' height='1'/>" + Repeat("</g>", depth - 2);
}

class SVGBoundsTest : public GraphicsTest
{
protected:
    Orvik::TestSupport::CTempFolder folder;
};

TEST_F(SVGBoundsTest, DocumentsPastABoundAreRefusedBeforeTheyCost)
{
    const std::string square = "width='100' height='100'";
    const struct
    {
        const char* what;
        std::string text;
    } documents[] = {
        {"a huge blur", Document(square, Blur("100000"))},
        {"a blur over a large document", Document("width='4000' height='4000'", Blur("5"))},
        {"a huge blur in bounding-box units",
         Document(square, Blur("1000", "primitiveUnits='objectBoundingBox'"))},
        {"a blur that is not finite", Document(square, Blur("1e999 1"))},
        {"filters on a large document", Document("width='2000' height='2000'", Blur("1"))},
        {"too many filter primitives",
         Document(square, "<filter id='f'>" + Repeat("<feOffset dx='1'/>", kMaxSVGFilterPrimitives + 1) +
                              "</filter>")},
        {"a <use> fan-out", Document(square, FanOut(5))},
        {"a <use> fan-out through xlink:href", Document(square, FanOut(4, "xlink:href"))},
        {"a long <use> chain", Document(
                                   square, FanOut(0) +
                                               []
                                               {
                                                   std::string chain;
                                                   for (int i = 1; i <= kMaxSVGUseInstances + 1; ++i)
                                                   {
                                                       chain += "<use id='l" + std::to_string(i) +
                                                                "' href='#l" + std::to_string(i - 1) + "'/>";
                                                   }
                                                   return chain;
                                               }())},
        {"a <use> that instances itself", Document(square, "<g id='a'><rect width='1' height='1'/><use "
                                                           "href='#a'/></g>")},
        {"a <use> fan-out in entities",
         Document(square, "<rect id='r' width='1' height='1'/>&b;",
                  "<!DOCTYPE svg [<!ENTITY a '" + Repeat("<use href=\"#r\"/>", 40) + "'><!ENTITY b '" +
                      Repeat("&a;", 40) + "'>]>")},
        {"elements deeper than the nesting bound", Document(square, Nested(kMaxSVGNesting + 1))},
        {"too many elements", Document(square, Repeat("<rect width='1' height='1'/>", kMaxSVGElements))},
        {"an external entity",
         Document(square, "&x;", "<!DOCTYPE svg [<!ENTITY x SYSTEM '" + folder.File("part.xml") + "'>]>")},
    };
    ASSERT_TRUE(WriteBytes(folder.File("part.xml"), "<rect width='100' height='100' fill='red'/>"));
    for (const auto& document : documents)
    {
        SCOPED_TRACE(document.what);
        ASSERT_LE(document.text.size(), kMaxSVGBytes);
        const std::unique_ptr<IConstSVGImage> image(ParseSVGText(document.text.c_str(), CColor()));
        EXPECT_EQ(image, nullptr);
        ASSERT_TRUE(WriteBytes(folder.File("hostile.svg"), document.text));
        bool hasAlpha = false;
        EXPECT_EQ(LoadSVGFileAsBitmap(folder.File("hostile.svg").c_str(), 2.0, &hasAlpha), nullptr);
    }
}

TEST_F(SVGBoundsTest, DocumentsWithinTheBoundsDraw)
{
    const struct
    {
        const char* what;
        std::string text;
    } documents[] = {
        {"a drop shadow on a skin background",
         Document("width='400' height='300'",
                  "<filter id='f'><feGaussianBlur in='SourceAlpha' stdDeviation='3'/><feOffset dx='2' dy='2' "
                  "result='s'/><feMerge><feMergeNode in='s'/><feMergeNode in='SourceGraphic'/></feMerge>"
                  "</filter><rect x='10' y='10' width='380' height='280' fill='#456' filter='url(#f)'/>")},
        {"a symbol used often", Document("width='100' height='100'", FanOut(2))},
        {"elements at the nesting bound", Document("width='10' height='10'", Nested(kMaxSVGNesting))},
    };
    for (const auto& document : documents)
    {
        SCOPED_TRACE(document.what);
        const std::unique_ptr<IConstSVGImage> image(ParseSVGText(document.text.c_str(), CColor()));
        ASSERT_NE(image, nullptr);
        bool hasAlpha = false;
        const wl::HBITMAP bitmap = RasterizeSVGImage(*image, 1.0, &hasAlpha);
        EXPECT_NE(bitmap, nullptr);
        wl::DeleteObject(wl::ToObject(bitmap));
    }
}
TEST_F(SVGBoundsTest, TheScanSeesWhatInternalEntitiesExpandTo)
{
    const std::string text =
        Document("width='10' height='10'", "<filter id='f'>&p;&p;&p;</filter><rect width='10' height='10'/>",
                 "<!DOCTYPE svg [<!ENTITY p '<feGaussianBlur stdDeviation=\"0.5 2\"/>'>]>");
    SVGDocumentCost cost;
    ASSERT_TRUE(ScanSVGDocument(text.data(), text.size(), cost));
    EXPECT_EQ(cost.filterPrimitives, 3);
    EXPECT_DOUBLE_EQ(cost.blurDeviations, 6.0);
    EXPECT_DOUBLE_EQ(cost.boundingBoxBlurDeviations, 0.0);
    EXPECT_TRUE(SVGFiltersFitBounds(cost, 100, 100));
    EXPECT_FALSE(SVGFiltersFitBounds(cost, 1000, 1000));
}
} // namespace
