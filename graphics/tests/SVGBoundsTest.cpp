/*
 * Checks the limits that keep costly SVG documents out. Documents from a list of hostile ones must
 * be refused both as text and as a file, documents within the bounds must still parse, and the
 * scan behind the bounds must count what entities expand to. The file-based checks write into the
 * fixture's temporary folder, and the scan is also called directly so that its numbers can be
 * compared.
 */
#include "graphics/SVGBounds.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/SVGDocumentScan.h"
#include "graphics/SVGImages.h"
#include "graphics/tests/GraphicsTest.h"
#include "graphics/tests/HostileImages.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik::Graphics;
using namespace Orvik::Graphics::Testing;
using Orvik::Core::CColor;

class SVGBoundsTest : public GraphicsTest
{
protected:
    Orvik::TestSupport::CTempFolder folder;
};

TEST_F(SVGBoundsTest, DocumentsPastABoundAreRefusedBeforeTheyCost)
{
    ASSERT_TRUE(WriteBytes(folder.File("part.xml"), "<rect width='100' height='100' fill='red'/>"));
    // The part file has to exist before this loop, because its path goes into the making of the
    // documents.
    for (const HostileFile& document : HostileSVGDocuments(folder.File("part.xml")))
    {
        SCOPED_TRACE(document.what);
        // Being within the byte cap, a document cannot be refused for its length alone.
        ASSERT_LE(document.bytes.size(), kMaxSVGBytes);
        const std::unique_ptr<IConstSVGImage> image(ParseSVGText(document.bytes.c_str(), CColor()));
        EXPECT_EQ(image, nullptr);
        ASSERT_TRUE(WriteBytes(folder.File("hostile.svg"), document.bytes));
        bool hasAlpha = false;
        EXPECT_EQ(LoadSVGFileAsBitmap(folder.File("hostile.svg").c_str(), 2.0, &hasAlpha), nullptr);
    }
}

// Parsed only: the SVG library renders filters on threads of its own, which
// the thread sanitizer cannot follow.
TEST_F(SVGBoundsTest, DocumentsWithinTheBoundsParseWithTheirSize)
{
    const struct
    {
        const char* what;
        std::string text;
    } documents[] = {
        {"a drop shadow on a skin background",
         SVGDocument(
             "width='400' height='300'",
             "<filter id='f'><feGaussianBlur in='SourceAlpha' stdDeviation='3'/><feOffset dx='2' dy='2' "
             "result='s'/><feMerge><feMergeNode in='s'/><feMergeNode in='SourceGraphic'/></feMerge>"
             "</filter><rect x='10' y='10' width='380' height='280' fill='#456' filter='url(#f)'/>")},
        {"a symbol used often", SVGDocument("width='100' height='100'", UseFanOut(2))},
        {"elements at the nesting bound", SVGDocument("width='100' height='100'", Nested(kMaxSVGNesting))},
    };
    for (const auto& document : documents)
    {
        SCOPED_TRACE(document.what);
        const std::unique_ptr<IConstSVGImage> image(ParseSVGText(document.text.c_str(), CColor()));
        ASSERT_NE(image, nullptr);
        EXPECT_GE(image->GetWidth(), 100.0);
        EXPECT_GE(image->GetHeight(), 100.0);
    }
}

TEST_F(SVGBoundsTest, TheScanSeesWhatInternalEntitiesExpandTo)
{
    const std::string text = SVGDocument(
        "width='10' height='10'", "<filter id='f'>&p;&p;&p;</filter><rect width='10' height='10'/>",
        "<!DOCTYPE svg [<!ENTITY p '<feGaussianBlur stdDeviation=\"0.5 2\"/>'>]>");
    // The entity is referenced three times, so the one primitive counts as 3. Its deviations are
    // 0.5 and 2, and the total is 3 * 2 = 6, the larger of the pair each time; their sum would
    // give 7.5.
    SVGDocumentCost cost;
    ASSERT_TRUE(ScanSVGDocument(text.data(), text.size(), cost));
    EXPECT_EQ(cost.filterPrimitives, 3);
    EXPECT_DOUBLE_EQ(cost.blurDeviations, 6.0);
    EXPECT_DOUBLE_EQ(cost.boundingBoxBlurDeviations, 0.0);
    // The same cost fits at 100 x 100 and not at 1000 x 1000, so the bound depends on the drawn
    // size too.
    EXPECT_TRUE(SVGFiltersFitBounds(cost, 100, 100));
    EXPECT_FALSE(SVGFiltersFitBounds(cost, 1000, 1000));
}
} // namespace
