/*
 * Checks the positions of collection items that are built only after the skin has loaded. Each row
 * loads a table whose collection starts at count 0, raises the count through the published
 * 'list.count' parameter, and compares where every widget stands.
 */
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "gui/tests/LightWidgetTestSupport.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <map>
#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Where each named widget of the skin stands, as "x,y".
std::map<std::string, std::string> Places(GUI::ILightWidget& root)
{
    std::map<std::string, std::string> places;
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(root.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(children->GetValue());
        const Core::C2DPoint at = children->GetValue()->GetPosition();
        // Widgets of another type share the key "?", which none of the expected maps contains, so
        // an unexpected child fails the comparison.
        places[test != nullptr ? test->name : "?"] = std::to_string(at.x) + "," + std::to_string(at.y);
    }
    return places;
}

using TableItemsTest = SkinWidgetTest;

// Collection items built after the load go where the element stood in its
// table, also where it stood first in a row or before any row.
TEST_F(TableItemsTest, ItemsAddedLaterGoWhereTheElementStoodInTheTable)
{
    // With cells of 10 by 10 a position reads directly as column and row: "20,0" is the third cell
    // of the first row.
    const std::string cell = "width='10' height='10'";
    const struct
    {
        const char* name;
        std::string table;
        std::map<std::string, std::string> places;
    } rows[] = {
        {"cells first in a row",
         "<TABLE_ROW/><COLLECTION id='list' count='0'><WIDGET id='$item_id$' " + cell +
             "/></COLLECTION><WIDGET id='b' " + cell + "/><TABLE_ROW/><WIDGET id='z' " + cell + "/>",
         {{"list[0]", "0,0"}, {"list[1]", "10,0"}, {"b", "20,0"}, {"z", "0,10"}}},
        {"rows before any row",
         "<COLLECTION id='list' count='0'><TABLE_ROW/><WIDGET id='$item_id$' " + cell +
             "/></COLLECTION><TABLE_ROW/><WIDGET id='z' " + cell + "/>",
         {{"list[0]", "0,0"}, {"list[1]", "0,10"}, {"z", "0,20"}}},
        {"rows between rows",
         "<TABLE_ROW/><WIDGET id='a' " + cell +
             "/><COLLECTION id='list' count='0'><TABLE_ROW/><WIDGET id='$item_id$' " + cell +
             "/></COLLECTION><TABLE_ROW/><WIDGET id='z' " + cell + "/>",
         {{"a", "0,0"}, {"list[0]", "0,10"}, {"list[1]", "0,20"}, {"z", "0,30"}}},
        {"an empty row item keeps the next item's place",
         "<TABLE_ROW/><WIDGET id='a' " + cell +
             "/><COLLECTION id='list' count='0'><TABLE_ROW height='10'/></COLLECTION><TABLE_ROW/><WIDGET "
             "id='z' " +
             cell + "/>",
         {{"a", "0,0"}, {"z", "0,30"}}},
    };
    // The same widget takes one skin after another, so each load also replaces the table of the
    // row before.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string skin =
            "<SKIN><EXPOSED_OBJECTS object_ids='list.count'/><TABLE>" + row.table + "</TABLE></SKIN>";
        ASSERT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false));
        // Attaching is done once, on the first round, because the widget stays the same for the
        // later skins.
        if (&row == &rows[0])
            Attach();
        // Builds two items where the load built none. In the last row each item is an empty table
        // row 10 high, so 'z' moves down to 10 + 2 * 10 = 30.
        Param("list.count")->SetValue(2.0);
        EXPECT_EQ(Places(*widget->GetLightWidget()), row.places);
        // Shrinking and growing again keeps the places.
        Param("list.count")->SetValue(0.0);
        // Going through 0 removes all items, so the collection has to remember its place without
        // any item left to mark it.
        Param("list.count")->SetValue(2.0);
        EXPECT_EQ(Places(*widget->GetLightWidget()), row.places);
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
