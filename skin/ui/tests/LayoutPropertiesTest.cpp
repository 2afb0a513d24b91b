/*
 * Checks which layout properties a skin publishes as parameters: those its EXPOSED_OBJECTS names,
 * as far as the element's kind has them. Each test loads a skin, asks for names with Has or Param,
 * and some unload it again to see that names and changed values are gone.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
using LayoutPropertiesTest = SkinWidgetTest;

// The referenced names exist, the others not, and each catalogue only where
// its element has it: a TABLE has no group entries; the outermost cell is
// placed in the skin's root cell.
TEST_F(LayoutPropertiesTest, OnlyReferencedPropertiesOfTheirElementKindsArePublished)
{
    ASSERT_TRUE(widget->LoadSkin(
        "<SKIN><EXPOSED_OBJECTS object_ids='c.h_margin;c.layout_type;c.h_align;c.flex;c.BeginLayoutChange;"
        "t.h_margin;t.layout_type;t.spacing;t.h_align;o.h_align;o.display'/>"
        "<COLUMN id='o'><COLUMN id='c' min_h_margin='-5' h_margin.min='-20' flex='2'><CELL width='4' "
        "height='3'/>"
        "</COLUMN><TABLE id='t'/></COLUMN></SKIN>",
        1.0, false));
    for (const char* name : {"c.h_margin", "c.layout_type", "c.h_align", "c.flex", "c.BeginLayoutChange",
                             "t.h_margin", "t.h_align", "o.h_align", "o.display"})
        EXPECT_TRUE(Has(name)) << name;
    // The first two are referenced, but a TABLE does not have them. The last two belong to a
    // COLUMN, but nothing refers to them.
    for (const char* name : {"t.layout_type", "t.spacing", "c.v_margin", "c.spacing"})
        EXPECT_FALSE(Has(name)) << name;

    DataModel::ICaptureParam* margin = Param("c.h_margin");
    ASSERT_NE(margin, nullptr);
    // Both min_h_margin and h_margin.min are given, and the latter decides: -20, not -5. The
    // maximum is not given and stays at 100.
    EXPECT_EQ(margin->GetInfo().GetMin(), -20.0);
    EXPECT_EQ(margin->GetInfo().GetMax(), 100.0);
    margin->SetValue(7.0);
    EXPECT_EQ(margin->GetValue(), 7.0);
    EXPECT_EQ(Param("c.flex")->GetValue(), 2.0);

    widget->UnloadSkin();
    EXPECT_FALSE(Has("c.h_margin"));
}

TEST_F(LayoutPropertiesTest, AnInvalidScalingPublishesNothingOfTheCell)
{
    // Both names are referenced and the element has them, so it is the unreadable scaling that
    // keeps them out.
    EXPECT_FALSE(widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='c.h_margin;c.scaling'/>"
                                  "<COLUMN id='c' scaling='2+'/></SKIN>",
                                  1.0, false));
    EXPECT_FALSE(Has("c.h_margin"));
    EXPECT_FALSE(Has("c.scaling"));
}

TEST_F(LayoutPropertiesTest, ReloadAndDestructionWithPublishedLayoutPropertiesAreClean)
{
    const std::string skin = "<SKIN><EXPOSED_OBJECTS object_ids='r.display;r.width;r.h_position;c.h_align'/>"
                             "<ROW id='r' width='10'><CELL id='c' width='2' height='2'/></ROW></SKIN>";
    ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 2.0, false));
    Param("r.display")->SetValue(0.0);
    Param("c.h_align")->SetValue(0.0);
    widget->UnloadSkin();
    ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false));
    // The zeros written before the unload must not carry over: a new load starts again from the
    // skin, which sets neither property, and both are 1.
    EXPECT_EQ(Param("r.display")->GetValue(), 1.0);
    EXPECT_EQ(Param("c.h_align")->GetValue(), 1.0);
}
} // namespace Orvik::AppEngine::Testing
