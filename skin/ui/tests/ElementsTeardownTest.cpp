/*
 * Loads one large skin into a fresh widget again and again and takes it down at a different stage
 * each time. Each table row picks how far the widget gets: loaded only, attached to a window,
 * unloaded, or loaded a second time, always ending in destruction. The report box and the fake
 * script engine factory are shared by all rows and are handed to each new widget before its skin
 * loads. The explicit checks cover loading and unloading only, so a fault in the destruction
 * itself would show as a crash.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/parser/tests/CFakeAppScriptEngine.h"

namespace Orvik::AppEngine::Testing
{
namespace
{
// One of each knob, pad, button, native control, canvas, grid, ruler, meter, text, edit box,
// tooltip, graph, scale and 3D element, every published object referenced, so that teardown
// meets all their bindings.
const char* const kAllElements =
    "<SKIN width=\"300\" height=\"200\"><EXPOSED_OBJECTS "
    "object_ids=\"k.pushed;k.value;k.default_keys_enabled;"
    "s.value;b.loop;b.value;t.value;m.value;a.default_keys_enabled;c.Invalidate;c.text_color.r;x.value;g.x_"
    "subdiv_count;g.y_extra_pixels;r.font_size;sp.x_pixel_range;sp.pushed;xy.x_value;me.value;lm.value;"
    "tx.font_size;tx.text_color.g;pt.background_color.b;"
    "ik.pushed;ik.positions_count;is.pushed;is.reverse;ib.loop;ib.pushed;it.pushed;im.pushed;ia.pushed;"
    "tf.font_size;tb.font_size;pc.value;pc.zoom;pe.font_size;j.pushed;j.x_enabled;j.x_value;z.x_zoom_value\"/>"
    "<EXPOSED_OBJECTS object_ids=\"cg.anti_alias;cg.x_zoom;xg.positions_count;om.paused;sm.x_extra_pixels;"
    "cgr.orientation;v3.transform.rx;v3.vendor;v3.x_ratio;cs.draw_style;g3.opacity;xc.positions_count;"
    "gl.Invalidate;gl.visible\"/>"
    "<CURVE id=\"curve\"/><SURFACE id=\"surface\"/>"
    "<STRING id=\"title\"/>"
    "<PARAM id=\"gain\" max=\"1\"/><PARAM id=\"mode\" type=\"integer\" max=\"3\"/>"
    "<ACTION id=\"run\" type=\"Script\" script=\"\"/>"
    "<INVISIBLE_PARAM_KNOB id=\"k\" param_id=\"gain\" width=\"20\" height=\"20\"/>"
    "<INVISIBLE_PARAM_SLIDER id=\"s\" param_id=\"gain\" width=\"20\" height=\"80\"/>"
    "<INVISIBLE_PARAM_BUTTON id=\"b\" param_id=\"mode\" width=\"20\" height=\"20\"/>"
    "<INVISIBLE_PARAM_TOGGLE_SWITCH id=\"t\" param_id=\"mode\" width=\"20\" height=\"20\"/>"
    "<INVISIBLE_PARAM_MENU_BUTTON id=\"m\" param_id=\"mode\" width=\"20\" height=\"20\"/>"
    "<INVISIBLE_ACTION_BUTTON id=\"a\" action=\"run\" right_click_action_id=\"run\" width=\"20\" "
    "height=\"20\"/>"
    "<SYSTEM_ACTION_BUTTON action=\"run\" width=\"40\" height=\"20\" default_button=\"true\"/>"
    "<SYSTEM_PARAM_CHECKBOX id=\"x\" param_id=\"gain\" width=\"40\" height=\"20\"/>"
    "<SYSTEM_PARAM_DROPDOWN_LIST param_id=\"mode\" width=\"60\" height=\"20\"/>"
    "<CANVAS id=\"c\" render_script=\"draw()\" width=\"30\" height=\"30\"/>"
    "<GRID id=\"g\" x_param_info_id=\"gain\" width=\"30\" height=\"30\"/>"
    "<RULER id=\"r\" param_info_id=\"gain\" width=\"30\" height=\"12\"/>"
    "<XY_PARAM_PAD id=\"xy\" x_param_id=\"gain\" width=\"30\" height=\"30\"/>"
    "<XYZ_PARAM_SCRATCH_PAD id=\"sp\" y_param_id=\"gain\" width=\"30\" height=\"30\"/>"
    "<XYZ_PARAM_CLICK_PAD x_param_id=\"gain\" x_enabled=\"0\" width=\"30\" height=\"30\"/>"
    "<IMAGE_PARAM_METER id=\"me\" param_id=\"k.pushed\"/>"
    "<IMAGE_PARAM_LINEAR_METER id=\"lm\" param_id=\"gain\" width=\"10\" height=\"40\"/>"
    "<TEXT id=\"tx\" string_id=\"title\"/><TEXT value=\"Decay\"/>"
    "<PARAM_TEXT id=\"pt\" param_id=\"gain\" background_color=\"#000000\"/>"
    "<IMAGE_PARAM_KNOB id=\"ik\" param_id=\"gain\"><TOOLTIP text=\"knob\"/></IMAGE_PARAM_KNOB>"
    "<IMAGE_PARAM_SLIDER id=\"is\" param_id=\"gain\"><TOOLTIP string_id=\"title\"/></IMAGE_PARAM_SLIDER>"
    "<IMAGE_PARAM_BUTTON id=\"ib\" param_id=\"mode\"><PARAM_TOOLTIP param_id=\"gain\"/></IMAGE_PARAM_BUTTON>"
    "<IMAGE_PARAM_TOGGLE_SWITCH id=\"it\" param_id=\"mode\"><TOOLTIP text=\"own\" shared=\"0\"/>"
    "</IMAGE_PARAM_TOGGLE_SWITCH>"
    "<IMAGE_PARAM_MENU_BUTTON id=\"im\" param_id=\"mode\"/>"
    "<IMAGE_ACTION_BUTTON id=\"ia\" action=\"run\"/>"
    "<TEXT_FIELD id=\"tf\" string_id=\"title\"/>"
    "<TEXT_EDIT_BOX id=\"tb\" string_id=\"title\" width=\"60\" height=\"20\"/>"
    "<PARAM_TEXT_CONTROL id=\"pc\" param_id=\"gain\"/>"
    "<PARAM_TEXT_EDIT_BOX id=\"pe\" param_id=\"gain\" width=\"60\" height=\"20\"/>"
    "<XYZ_IMAGE_PARAM_JOYSTICK id=\"j\" x_param_id=\"gain\" width=\"30\" height=\"30\"/>"
    "<XY_ZOOM_SELECT_PAD id=\"z\" x_zoom_param_id=\"gain\" width=\"30\" height=\"30\"/>"
    "<PARAM_TOOLTIP param_id=\"gain\" tip_style=\"balloon\"/>"
    "<CURVE_GRAPH id=\"cg\" curve_id=\"curve\" width=\"30\" height=\"20\"/>"
    "<XY_CURVES_GRAPH id=\"xg\" x_curve_id=\"curve\" y_curve_id=\"curve\" width=\"30\" height=\"30\"/>"
    "<CURVE_OVER_TIME_COLOR_MAP id=\"om\" curve_id=\"curve\" width=\"30\" height=\"20\"/>"
    "<SURFACE_COLORMAP_2DPLOT id=\"sm\" surface_id=\"surface\" width=\"30\" height=\"20\"/>"
    "<CURVE_GRID id=\"cgr\" curve_id=\"curve\" width=\"30\" height=\"20\"/>"
    "<CURVE_XSCALE curve_id=\"curve\" width=\"30\" height=\"12\"/>"
    "<CURVE_YSCALE curve_id=\"curve\" width=\"20\" height=\"30\"/>"
    "<COLOR_SCALE param_info_id=\"gain\" width=\"30\" height=\"8\"/>"
    "<VIEW_3D id=\"v3\" persistent_viewpoint=\"true\" width=\"40\" height=\"40\">"
    "<COLOR_SURFACE_3D id=\"cs\" surface_id=\"surface\"><GRID_3D id=\"g3\" x_param_info_id=\"gain\"/>"
    "</COLOR_SURFACE_3D><XY_CURVES_3D id=\"xc\" x_curve_id=\"curve\" y_curve_id=\"curve\"/>"
    "<GL_OBJECT_3D id=\"gl\" render_script=\"draw()\"/></VIEW_3D></SKIN>";
} // namespace

// Keeps the fake script engines next to the widget of the base class. Members of a derived class
// are destroyed before those of its base, so the test resets the widget itself at the end of each
// row, while the factory still exists.
class ElementsTeardownTest : public SkinWidgetTest
{
protected:
    // The base has to run first, because the next line already uses the widget it leaves behind.
    // That widget never loads a skin here: the first row replaces it.
    void SetUp() override
    {
        SkinWidgetTest::SetUp();
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
    }

    // Lent to each widget by address, so it must outlive whatever a loaded skin took from it.
    CFakeAppScriptEngineFactory engines;
};

// A load that fails ends the whole test through ASSERT_TRUE, so the rows after it do not run. Row
// order therefore goes from the shortest life of a widget to the longest.
TEST_F(ElementsTeardownTest, EveryElementGoesCleanlyWhateverTheOrder)
{
    // The flags build on each other in these rows: a reload comes only after an unload, and an
    // unload only after an attach. The steps below run in that same order, so a new row needs no
    // code as long as it keeps to this sequence.
    const struct
    {
        // Printed with a failed check, since the loop gives no other hint of which row was
        // running.
        const char* name;
        bool attach;
        bool unload;
        bool reload;
    } rows[] = {
        {"destroyed unattached", false, false, false},
        {"destroyed attached", true, false, false},
        {"unloaded, then destroyed", true, true, false},
        {"unloaded, reloaded at scale 2, then destroyed", true, true, true},
    };
    for (const auto& row : rows)
    {
        // The new widget is constructed before the assignment destroys the old one. This matters
        // in the first row only, where the widget from SetUp is still there; later rows find the
        // pointer empty after the reset below.
        widget = std::make_unique<CGUISkinWidget>();
        // The box is not emptied between rows, so its last entry is the newest error and may sit
        // behind older ones.
        widget->SetReportBox(&box);
        // A new widget brings its own factory, so the call in SetUp does not carry over. It comes
        // before LoadSkin because the skin holds a Script action and two elements with a render
        // script.
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
        ASSERT_TRUE(widget->LoadSkin(kAllElements, 1.0, false)) << row.name;
        // The first row skips this, so its elements are destroyed without Attach ever having been
        // called.
        if (row.attach)
        {
            Attach();
            // Input while everything is live.
            wl::headless::MoveToClient(widget->GetNativeHandle(), {10, 10});
            // Follows the pointer move, so that elements have seen input before the teardown
            // starts and not just the load.
            wl::headless::Wheel(120);
            wl::headless::Pump();
        }
        if (row.unload)
        {
            // The widget object stays alive here and only the skin goes, which separates the
            // teardown of the elements from that of the widget.
            widget->UnloadSkin();
            wl::headless::Pump();
            EXPECT_FALSE(widget->IsLoaded()) << row.name;
        }
        if (row.reload)
        {
            // Loads the same markup into the same widget at twice the scale. Neither the report
            // box nor the script factory is set again, so this load runs with what the widget kept
            // across UnloadSkin.
            ASSERT_TRUE(widget->LoadSkin(kAllElements, 2.0, false))
                << row.name << (box.errors.empty() ? std::string() : box.errors.back());
            wl::headless::Pump();
        }
        // Destroys the widget with a skin loaded in three of the rows and without one in the
        // third. The pump afterwards gives work that is still queued a chance to run while the
        // widget is already gone.
        widget.reset();
        wl::headless::Pump();
    }
}
} // namespace Orvik::AppEngine::Testing
