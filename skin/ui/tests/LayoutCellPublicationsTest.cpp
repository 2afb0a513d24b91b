/*
 * Loads small skins with exposed cell properties and checks the range and value of the published
 * parameters, for offsets and for scaling. The parameters come from the loaded skin, so they are
 * looked up by name after each load.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
using LayoutCellPublicationsTest = SkinWidgetTest;

// Offsets move a cell either way, so their published range is signed and a
// written negative offset is kept.
TEST_F(LayoutCellPublicationsTest, OffsetsAreSignedAndWritable)
{
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='c.h_offset;c.v_offset'/><ROW>"
                         "<CELL id='c' width='4' height='4' h_offset='-7' v_offset='3'/></ROW></SKIN>",
                         1.0, false));
    DataModel::ICaptureParam* h = Param("c.h_offset");
    DataModel::ICaptureParam* v = Param("c.v_offset");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    // The minimum has to lie below -32768, so offsets down to that size can be written without
    // being cut at the range's end.
    EXPECT_LT(h->GetInfo().GetMin(), -32768.0);
    EXPECT_EQ(h->GetValue(), -7.0);
    EXPECT_EQ(v->GetValue(), 3.0);
    v->SetValue(-12.0);
    EXPECT_EQ(v->GetValue(), -12.0);
    EXPECT_EQ(h->GetValue(), -7.0) << "the other side stays";
}

// The published scaling's range reaches at least the cell's own scaling.
TEST_F(LayoutCellPublicationsTest, TheScalingsRangeCoversTheCurrentScaling)
{
    // The maximum is 100 unless the cell's own scaling is larger: 250 raises it to 250, while 0.5
    // leaves it at 100.
    const struct
    {
        const char* scaling;
        double max;
    } rows[] = {{"1", 100.0}, {"250", 250.0}, {"0.5", 100.0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.scaling);
        const std::string skin = std::string("<SKIN><EXPOSED_OBJECTS object_ids='c.scaling'/><ROW>"
                                             "<COLUMN id='c' scaling='") +
                                 row.scaling + "'/></ROW></SKIN>";
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false));
        DataModel::ICaptureParam* scaling = Param("c.scaling");
        ASSERT_NE(scaling, nullptr);
        EXPECT_EQ(scaling->GetInfo().GetMin(), 0.0);
        EXPECT_EQ(scaling->GetInfo().GetMax(), row.max);
        EXPECT_DOUBLE_EQ(scaling->GetValue(), std::stod(row.scaling));
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
