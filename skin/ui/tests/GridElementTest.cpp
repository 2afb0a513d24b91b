/*
 * Checks the GRID and RULER elements: which axes they are tied to, when a warning is logged, and
 * how their published parameters act on the widget. A test loads one element through LoadGrid,
 * fetches the widget by type and then reads it directly or changes it through the model's
 * dictionary. Drawing is done on a small cairo image and is expected just to finish, since no
 * pixels are compared. The ruler fixture builds on the grid one and reuses its loading and
 * drawing.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "graphics/CairoDrawSurface.h"
#include "graphics/IFont.h"
#include "graphics/IFontDescription.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/widgets/CGUIGrid.h"
#include "skin/widgets/CGUIRuler.h"

#include <cairo.h>

#include <cmath>
#include <limits>

namespace Orvik::AppEngine::Testing
{
class GridElementTest : public SkinUIFactoryTest
{
protected:
    // Puts two parameters, "fx" and "fy", before the elements so that these can name them as axes.
    // The model and the log are emptied first; otherwise the warning counts would add up from row
    // to row.
    bool LoadGrid(const std::string& elements)
    {
        host.data.Clear();
        log.entries.clear();
        return Load("<SKIN><PARAM id=\"fx\" max=\"10\"/><PARAM id=\"fy\" max=\"10\"/>" + elements +
                    "</SKIN>");
    }
    // Returns the first grid among the children, or null if the skin made none.
    DataModel::GUIWidgets::CGUIGrid* Grid()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* grid = dynamic_cast<DataModel::GUIWidgets::CGUIGrid*>(children->GetValue()))
                return grid;
        }
        return nullptr;
    }
    int Warnings() const
    {
        int count = 0;
        for (const CRecordingLog::Entry& entry : log.entries)
            count += entry.level == Core::IMessageLog::WarningLevel ? 1 : 0;
        return count;
    }
    // Draws the widget on a 64 × 64 image.
    void Draw(GUI::ILightWidget& grid)
    {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t* cairo = cairo_create(image);
        {
            // The surface object goes out of scope before the context it uses is destroyed.
            Graphics::CairoDrawSurface surface(cairo);
            grid.GetGraphics().GetDrawer().Draw(surface);
        }
        cairo_destroy(cairo);
        cairo_surface_destroy(image);
    }
};

TEST_F(GridElementTest, OnlyAGridWithoutAnyAxisWarns)
{
    const struct
    {
        const char* attributes;
        bool warns;
    } rows[] = {
        {"", true},
        {"y_param_info_id=\"fy\"", false},
        {"x_param_info_id=\"fx\"", false},
        {"x_param_info_id=\"fx\" y_param_info_id=\"fy\"", false},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(LoadGrid(std::string("<GRID width=\"64\" height=\"64\" ") + row.attributes + "/>"))
            << row.attributes;
        ASSERT_NE(Grid(), nullptr);
        // The message is counted by its text and then all warnings are counted, so a row fails on
        // a missing or repeated message and on any unrelated warning as well.
        EXPECT_EQ(Count("GRID, not connected to any parameter information (x or y)"), row.warns ? 1 : 0)
            << row.attributes;
        EXPECT_EQ(Warnings(), row.warns ? 1 : 0) << row.attributes;
    }
    ASSERT_TRUE(LoadGrid("<GRID y_param_info_id=\"fy\"/>"));
    // Compares pointers: the grid must use the very description held by the model. The axis that
    // was not named stays null.
    EXPECT_EQ(Grid()->GetYConfig().GetParamInfo(),
              host.data.GetModel().GetObjectsDictionary()->GetParamInfo("fy", false));
    EXPECT_EQ(Grid()->GetXConfig().GetParamInfo(), nullptr);
}

TEST_F(GridElementTest, SubdivisionCountsArePublishedAndHugeOnesStillDrawBounded)
{
    ASSERT_TRUE(
        LoadGrid("<EXPOSED_OBJECTS object_ids=\"g.x_subdiv_count;g.y_subdiv_count;g.x_extra_pixels\"/>"
                 "<GRID id=\"g\" x_param_info_id=\"fx\" y_param_info_id=\"fy\" x_subdiv_count=\"4\" "
                 "y_subdiv_count=\"NaN\" width=\"64\" height=\"64\"/>"));
    DataModel::GUIWidgets::CGUIGrid* grid = Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetGridGraphics().GetXSubdivCount(), 4);
    // "NaN" as a count is read as 0, while the valid "4" on the other axis is kept.
    EXPECT_EQ(grid->GetGridGraphics().GetYSubdivCount(), 0);
    const auto* dictionary = host.data.GetModel().GetObjectsDictionary();
    DataModel::ICaptureParam* x = dictionary->GetParam("g.x_subdiv_count", false);
    DataModel::ICaptureParam* y = dictionary->GetParam("g.y_subdiv_count", false);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    // The extra pixels can be read but not written, so the same name is found as a constant
    // parameter and is null as a writable one.
    EXPECT_NE(dictionary->GetConstParam("g.x_extra_pixels", false), nullptr);
    EXPECT_EQ(dictionary->GetParam("g.x_extra_pixels", false), nullptr);
    x->SetValue(3.0);
    EXPECT_EQ(grid->GetGridGraphics().GetXSubdivCount(), 3);
    // The largest counts and a NaN written through the model reach the
    // drawer, which thins its lines to the pixels it has.
    const double hostile[] = {std::numeric_limits<int>::max(), std::nan("")};
    for (double value : hostile)
    {
        // Both axes take the extreme value before drawing, so the drawer has to limit them
        // together.
        x->SetValue(value);
        y->SetValue(value);
        EXPECT_GE(grid->GetGridGraphics().GetXSubdivCount(), 0);
        Draw(*grid);
    }
}
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
// Inherits LoadGrid and Draw. Tests of the grid fixture are not run again for it, as googletest
// ties a test to the fixture it names.
class RulerElementTest : public GridElementTest
{
protected:
    DataModel::GUIWidgets::CGUIRuler* Ruler()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* ruler = dynamic_cast<DataModel::GUIWidgets::CGUIRuler*>(children->GetValue()))
                return ruler;
        }
        return nullptr;
    }
};

TEST_F(RulerElementTest, ItsFontIsPublishedOnceThroughTheRulerDrawer)
{
    ASSERT_TRUE(
        LoadGrid("<EXPOSED_OBJECTS object_ids=\"r.font_size;r.font_face;r.font_style;r.font_weight\"/>"
                 "<RULER id=\"r\" param_info_id=\"fx\" orientation=\"vertical\" margin=\"4\" "
                 "width=\"40\" height=\"64\"/>"));
    // Only errors are refused here; the text of a failing entry is printed to show which parameter
    // caused it.
    for (const CRecordingLog::Entry& entry : log.entries)
        EXPECT_NE(entry.level, Core::IMessageLog::ErrorLevel) << entry.text;
    DataModel::GUIWidgets::CGUIRuler* ruler = Ruler();
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->GetConfig().GetParamInfo(),
              host.data.GetModel().GetObjectsDictionary()->GetParamInfo("fx", false));
    DataModel::ICaptureParam* size =
        host.data.GetModel().GetObjectsDictionary()->GetParam("r.font_size", false);
    ASSERT_NE(size, nullptr);
    // The size is read before the change, because the check below is that it differs, not that it
    // has a given value.
    const int before = ruler->GetRulerGraphics().GetFont().GetDescription().GetSize();
    // Adds to the current value, so the size changes whatever the default is. The new value must
    // reach the font held by the ruler's graphics, and the ruler must still draw with it.
    size->SetValue(size->GetValue() + 7.0);
    EXPECT_NE(ruler->GetRulerGraphics().GetFont().GetDescription().GetSize(), before);
    Draw(*ruler);
}
} // namespace Orvik::AppEngine::Testing
