/*
 * Checks that an element's font can be read and changed through published parameters. The fixture
 * registers a FONTED tag whose handler creates a text object and hands it to PublishFont; loading
 * a skin then runs the handler once per element, and the test drives the resulting parameters and
 * looks at the fonts.
 */
#include "skin/ui/PublishFont.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "graphics/CFont.h"
#include "graphics/CFontDescription.h"

#include <memory>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// A text-drawing object as the widgets are: it keeps a copy of the font it
// is given.
class CFontedText
{
public:
    CFontedText()
    {
        Graphics::CFontDescription description;
        description.SetSize(24, 1);
        font = std::make_unique<Graphics::CFont>(description);
    }
    Graphics::IFont* GetFont() { return font.get(); }
    // This replaces the font object, so a pointer obtained earlier from GetFont is no longer
    // valid.
    void SetFont(const Graphics::IFont& newFont) { font = std::make_unique<Graphics::CFont>(newFont); }

    std::unique_ptr<Graphics::CFont> font;
};
} // namespace

class PublishFontTest : public SkinWidgetTest
{
protected:
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        widget->GetFactory().GetElementsHandler().AddCustomTag(
            "FONTED",
            [this](CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
            {
                handler.OpenElementContext(attributes, false);
                // Held by pointer so that the object keeps its address when the vector grows;
                // PublishFont receives a reference to it.
                texts.push_back(std::make_unique<CFontedText>());
                return PublishFont(handler, attributes, *texts.back(), handler.GetPixelScale());
            },
            nullptr);
    }

    std::vector<std::unique_ptr<CFontedText>> texts;
};

TEST_F(PublishFontTest, ReferencedFontNamesActOnTheWidgetInSkinPixels)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='t.font_size;t.font_weight'/>"
                                 "<FONTED id='t' font_size.max='500'/><FONTED id='u'/></SKIN>",
                                 2.0, false));
    DataModel::ICaptureParam* size = Param("t.font_size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetInfo().GetMax(), 500.0);
    // The font's size of 24 is shown in skin pixels: 24 / 2.0 = 12. Setting 20 below goes the
    // other way and gives 20 * 2.0 = 40.
    EXPECT_EQ(size->GetValue(), 12.0);
    size->SetValue(20.0);
    EXPECT_EQ(texts[0]->font->GetDescription().GetSize(), 40);
    EXPECT_EQ(size->GetValue(), 20.0);

    Param("t.font_weight")->SetValue(1.0);
    EXPECT_EQ(texts[0]->font->GetDescription().GetWeight(), 700);
    Param("t.font_weight")->SetValue(0.0);
    EXPECT_EQ(texts[0]->font->GetDescription().GetWeight(), 400);
    // Only names listed in EXPOSED_OBJECTS are published, so the second element gets no size
    // parameter.
    EXPECT_FALSE(Has("t.font_style"));
    EXPECT_FALSE(Has("t.font_face"));
    EXPECT_FALSE(Has("u.font_size"));

    widget->UnloadSkin();
    EXPECT_FALSE(Has("t.font_size"));
}
} // namespace Orvik::AppEngine::Testing
