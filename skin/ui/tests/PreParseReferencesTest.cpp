/*
 * Runs only the pre-parse pass over small skins and checks which object names it records as
 * referenced. It also checks that script requirements reach the script engine's own set, and that
 * the pass names the model and expands the pixel scale variable. The pass looks at attributes by
 * element, so the same attribute can count in one element and be ignored in another.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

namespace Orvik::AppEngine::Testing
{
using PreParseReferencesTest = SkinUIFactoryTest;

TEST_F(PreParseReferencesTest, RecordsWhatEachElementRefersTo)
{
    struct Row
    {
        const char* element;
        std::vector<const char*> referenced;
        std::vector<const char*> notReferenced;
    };
    // List attributes are split at semicolons, so "a;b" records a and b, while a single-id
    // attribute such as the knob's param_id is kept whole. A drop target attribute also records
    // "alive", even when its list is empty. A persistent viewpoint records names built from the
    // view's id, and nothing without an id.
    const Row rows[] = {
        {"<IMAGE_PARAM_KNOB param_id=\"k1.value;x\"/>", {"k1.value;x"}, {"k1.value"}},
        {"<WIDGET drag_source_ids=\"a;b\"/>", {"a", "b"}, {"alive"}},
        {"<WIDGET drop_target_ids=\"\"/>", {"alive"}, {}},
        {"<WIDGET drop_target_ids=\"t\" dropped_file_name_string_ids=\"n1;n2\"/>",
         {"t", "alive", "n1", "n2"},
         {}},
        {"<XY_ZOOM_SELECT_PAD x_zoom_param_id=\"zx\" y_offset_param_id=\"oy\"/>", {"zx", "oy"}, {}},
        {"<CANVAS requires=\"c.width;c.mouse_down\"/>", {"c.width", "c.mouse_down"}, {}},
        {"<VIEW_3D id=\"v\" persistent_viewpoint=\"true\"/>", {"v.transform.tx", "v.transform.rz"}, {}},
        {"<VIEW_3D persistent_viewpoint=\"true\"/>", {}, {".transform.tx"}},
        {"<MENU_ITEM action=\"act\" checked_param_id=\"chk\"/>", {"act", "chk"}, {}},
        {"<FILE_SELECT_MENU file_path_string_id=\"fp\" drag_source_ids=\"no\"/>", {"fp"}, {"no"}},
        {"<GRID_3D z_param_info_id=\"gz\"/>", {"gz"}, {}},
        {"<ROW param_id=\"rowparam\"/>", {}, {"rowparam"}},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(factory->PreParseString((std::string("<SKIN>") + row.element + "</SKIN>").c_str()))
            << row.element;
        for (const char* name : row.referenced)
            EXPECT_TRUE(Referenced(name)) << row.element << " " << name;
        for (const char* name : row.notReferenced)
            EXPECT_FALSE(Referenced(name)) << row.element << " " << name;
        // Names recorded for one row would otherwise still count as referenced in the rows after
        // it.
        factory->ResetState();
    }
}

TEST_F(PreParseReferencesTest, ScriptRequirementsAlsoGoToTheScriptSet)
{
    ASSERT_TRUE(factory->PreParseString("<SKIN><GL_OBJECT_3D requires=\"g.opacity\"/></SKIN>"));
    EXPECT_TRUE(Referenced("g.opacity"));
    EXPECT_TRUE(
        factory->GetElementsHandler().GetModelFactory().GetScriptExposedIds()->IsExposed("g.opacity"));
}

TEST_F(PreParseReferencesTest, SkinPreParseNamesTheModelAndSetsThePixelScale)
{
    // The scale must be set before the pass, which replaces the variable in the attribute: "s"
    // followed by 1.5 is recorded as "s1.5".
    host.data.SetScaleFactor(1.5);
    ASSERT_TRUE(factory->PreParseString(
        "<SKIN id=\"main\"><WIDGET drag_source_ids=\"s$PIXEL_SCALE_FACTOR$\"/></SKIN>"));
    EXPECT_STREQ(host.data.GetModel().GetName(), "main");
    EXPECT_TRUE(Referenced("s1.5"));
}
} // namespace Orvik::AppEngine::Testing
