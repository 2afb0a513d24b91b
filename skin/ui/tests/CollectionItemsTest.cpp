#include "skin/ui/tests/SkinWidgetFixture.h"

#include "datamodel/ICollection.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
class CollectionItemsTest : public SkinWidgetTest
{
protected:
    std::vector<std::string> Names() { return ChildNames(*widget->GetLightWidget()); }
};

TEST_F(CollectionItemsTest, ItemsFollowOneAnotherWhereTheElementStoodAsTheCountChanges)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='list.count'/><WIDGET id='before'/>"
                                 "<COLLECTION id='list' count='3'><WIDGET id='$item_id$.w'/></COLLECTION>"
                                 "<WIDGET id='after'/></SKIN>",
                                 1.0, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"before", "list[0].w", "list[1].w", "list[2].w", "after"}));
    DataModel::ICaptureParam* count = Param("list.count");
    ASSERT_NE(count, nullptr);
    struct Row
    {
        double count;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {1.0, {"before", "list[0].w", "after"}},
        {2.0, {"before", "list[0].w", "list[1].w", "after"}},
        {0.0, {"before", "after"}},
        {2.0, {"before", "list[0].w", "list[1].w", "after"}},
    };
    for (const Row& row : rows)
    {
        count->SetValue(row.count);
        EXPECT_EQ(Names(), row.names) << row.count;
    }
    widget->UnloadSkin();
    EXPECT_TRUE(Names().empty());
}

TEST_F(CollectionItemsTest, ForEachFollowsTheSmallestCollectionAndSeesItsItems)
{
    ASSERT_TRUE(
        widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='a.count'/>"
                         "<COLLECTION id='a' count='3'><PARAM id='$item_id$.p' persistent='1'/></COLLECTION>"
                         "<COLLECTION id='b' count='2'><PARAM id='$item_id$.p' persistent='1'/></COLLECTION>"
                         "<FOREACH id='f' collection_id='a;b'><WIDGET id='$a_item_id$+$b_item_id$'/>"
                         "</FOREACH></SKIN>",
                         1.0, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a[0]+b[0]", "a[1]+b[1]"}));
    Param("a.count")->SetValue(1.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a[0]+b[0]"}));
}

TEST_F(CollectionItemsTest, ItemsOfAFailedLoadAreGoneAndTheNextLoadStartsClean)
{
    EXPECT_FALSE(
        widget->LoadSkin("<SKIN><COLLECTION id='list' count='2'><WIDGET id='$item_id$'/></COLLECTION>"
                         "<WIDGET></SKIN>",
                         1.0, false));
    EXPECT_TRUE(Names().empty());
    const bool loaded =
        widget->LoadSkin("<SKIN><COLLECTION id='list' count='4096000'><WIDGET id='$item_id$'/>"
                         "</COLLECTION></SKIN>",
                         1.0, false);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Names().size(), 4096U);
}
} // namespace Orvik::AppEngine::Testing
