#include "skin/ui/tests/SkinWidgetFixture.h"

#include "graphics/CGraphicResourcesManagerBase.h"
#include "graphics/tests/ImageFixtures.h"
#include "gui/CBitmapLightWidget.h"
#include "gui/IResourcesManager.h"
#include "gui/SharedResourcesManager.h"
#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Skins whose pictures are decoded as one set before the build: the shared
// manager holds each picture at scale 1 and as drawn at the skin's scale
// before anything is painted.
class SkinImageSetTest : public SkinFilesTest
{
protected:
    static std::int64_t SharedImageBytes()
    {
        return dynamic_cast<Graphics::CGraphicResourcesManagerBase&>(
                   GUI::GetSharedResourcesManager().GetGraphicResourcesManager())
            .GetImageBytes();
    }

    // The sizes of the skin's top-level pictures, in order.
    std::vector<Core::C2DSize> PictureSizes()
    {
        std::vector<Core::C2DSize> sizes;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            widget->GetLightWidget()->CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            auto& image = dynamic_cast<GUI::LightWidgets::CBitmapLightWidget&>(*children->GetValue());
            sizes.push_back(image.GetImageGraphics().GetSize());
        }
        return sizes;
    }
};

std::int64_t Bytes(int side)
{
    return static_cast<std::int64_t>(side) * side * 4;
}

TEST_F(SkinImageSetTest, TheNamedPicturesAreDecodedWithTheirScaledCopiesBeforeTheBuild)
{
    using Graphics::Testing::SolidRGBA;
    using Graphics::Testing::WritePNG;
    ASSERT_TRUE(WritePNG(allowed.File("a.png"), SolidRGBA(8, 8, 255, 0, 0, 255)));
    ASSERT_TRUE(WritePNG(allowed.File("b.PNG"), SolidRGBA(6, 6, 0, 0, 255, 128)));
    ASSERT_TRUE(WritePNG(allowed.File("c.png"), SolidRGBA(4, 4, 0, 255, 0, 255)));
    const std::int64_t before = SharedImageBytes();
    // Each file once per scale, however often it is named; the name as the
    // build reads it, variables substituted.
    ASSERT_TRUE(Load("<VARIABLE id='pic' value='c.png'/><IMAGE image='a.png'/><IMAGE image='a.png'/>"
                     "<IMAGE image='b.PNG' image_scaling='1.5'/><IMAGE image='$pic$'/>",
                     2.0));
    EXPECT_EQ(SharedImageBytes() - before, Bytes(8) + Bytes(16) + Bytes(6) + Bytes(18) + Bytes(4) + Bytes(8));
    const std::vector<Core::C2DSize> sizes = PictureSizes();
    ASSERT_EQ(sizes.size(), 4U);
    EXPECT_EQ(sizes[0], Core::C2DSize(16, 16));
    EXPECT_EQ(sizes[2], Core::C2DSize(18, 18));
    EXPECT_EQ(sizes[3], Core::C2DSize(8, 8));
}

// Files the set cannot have are the widgets' as before: a missing file gives
// an empty picture without a report, a refused one a single warning.
TEST_F(SkinImageSetTest, MissingAndRefusedFilesAreLeftToTheWidgets)
{
    using Graphics::Testing::SolidRGBA;
    using Graphics::Testing::WritePNG;
    const std::string refused = outside.File("refused.png");
    ASSERT_TRUE(WritePNG(refused, SolidRGBA(8, 8, 255, 0, 0, 255)));
    const std::int64_t before = SharedImageBytes();
    ASSERT_TRUE(Load("<IMAGE image='missing.png'/><IMAGE image='" + refused + "'/>", 1.0));
    EXPECT_EQ(SharedImageBytes(), before);
    EXPECT_EQ(PictureSizes(), std::vector<Core::C2DSize>(2, Core::C2DSize(0, 0)));
    EXPECT_TRUE(box.errors.empty());
    ASSERT_EQ(box.warnings.size(), 1U);
    EXPECT_NE(box.warnings[0].find("may not read"), std::string::npos) << box.warnings[0];
}
} // namespace
} // namespace Orvik::AppEngine::Testing
