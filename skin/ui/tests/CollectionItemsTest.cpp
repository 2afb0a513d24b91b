#include "skin/ui/tests/SkinWidgetFixture.h"

#include "skin/model/tests/CFakeCustomAction.h"
#include "skin/parser/tests/LeakCheck.h"

#include "skin/model/BuiltInModelActions.h"
#include "testsupport/CAllocationCounter.h"

#include "datamodel/ICollection.h"
#include "foundation/core/ICommand.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <memory>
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

// The positions of the skin root's children by name.
std::vector<int> Lefts(GUI::ILightWidget& root)
{
    std::vector<int> lefts;
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(root.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
        lefts.push_back(children->GetValue()->GetPosition().x);
    return lefts;
}

TEST_F(CollectionItemsTest, ItemsTakeTheirPlaceInTheRowAndTheRowLaysOutOncePerChange)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='list.count'/><ROW>"
                                 "<WIDGET id='before' width='10' height='10'/>"
                                 "<COLLECTION id='list' count='1'><WIDGET id='$item_id$.w' width='10' "
                                 "height='10'/></COLLECTION><WIDGET id='after' width='10' height='10'/>"
                                 "</ROW></SKIN>",
                                 1.0, false));
    Attach();
    EXPECT_EQ(Lefts(*widget->GetLightWidget()), (std::vector<int>{0, 10, 20}));
    CNotifyCounter resized;
    widget->GetSizeChangedEvent().Connect(&resized);
    Param("list.count")->SetValue(4.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"before", "list[0].w", "list[1].w", "list[2].w", "list[3].w",
                                                 "after"}));
    EXPECT_EQ(Lefts(*widget->GetLightWidget()), (std::vector<int>{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(widget->GetSize().width, 60);
    EXPECT_EQ(resized.count, 1) << "the skin follows its row once for the three new items";
    Param("list.count")->SetValue(2.0);
    EXPECT_EQ(Lefts(*widget->GetLightWidget()), (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(resized.count, 2);
    widget->GetSizeChangedEvent().RemoveAllOf(&resized);
}

// Collections side by side in one row leave it as laid out while the skin
// unloads: a collection that goes does not lay out the row the others still
// fill, which would walk the row once per collection in it.
TEST_F(CollectionItemsTest, CollectionsThatGoWithTheSkinLeaveTheirRowAsLaidOut)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><ROW>"
                                 "<COLLECTION id='a' count='2'><WIDGET width='10' height='10'/></COLLECTION>"
                                 "<COLLECTION id='b' count='2'><WIDGET width='10' height='10'/></COLLECTION>"
                                 "<WIDGET id='after' width='10' height='10'/></ROW></SKIN>",
                                 1.0, false));
    Attach();
    GUI::ILightWidget* after = nullptr;
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
        widget->GetLightWidget()->CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(children->GetValue());
        if (test != nullptr && test->name == "after")
            after = test;
    }
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetPosition().x, 40);
    // The skin's last disconnect step, after its collections went and
    // before its widgets do.
    class CProbe : public Core::ICommand
    {
    public:
        CProbe(GUI::ILightWidget& widget, int& left) : m_widget(widget), m_left(left) {}
        void Execute() override { m_left = m_widget.GetPosition().x; }

    private:
        GUI::ILightWidget& m_widget;
        int& m_left;
    };
    int left = -1;
    widget->GetSkinData().AddDisconnectCommand(new CProbe(*after, left));
    widget->UnloadSkin();
    EXPECT_EQ(left, 40);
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

// The items of the FOREACH raise its source's count to 3, then 4, while the
// FOREACH's own update runs: the FOREACH builds the items the source grew by
// in its next pass, and ends as long as the source.
TEST_F(CollectionItemsTest, ForEachHearsItsSourceGrowDuringItsOwnUpdate)
{
    ASSERT_TRUE(widget->LoadSkin(
        "<SKIN width='200' height='100'><EXPOSED_OBJECTS object_ids='c.count;f.count'/><ROW>"
        "<COLLECTION id='c' count='2'><PARAM id='$item_id$.p' default='$item_index$' max='99'/>"
        "<WIDGET width='5' height='5'/></COLLECTION><FOREACH id='f' collection_id='c'><LOCAL_VARIABLE id='n' "
        "formula='$item_index$+3'/><PARAM id='$item_id$.q' default='$n$' max='4'/><PARAM_LINK "
        "from='$item_id$.q' to='c.count'/><WIDGET width='5' height='5'/></FOREACH></ROW></SKIN>",
        1.0, false));
    ASSERT_NE(Param("c.count"), nullptr);
    EXPECT_EQ(Param("c.count")->GetValue(), 4.0);
    EXPECT_TRUE(Has("f[3].q"));
    EXPECT_FALSE(Has("f[4].q"));
}

TEST_F(CollectionItemsTest, ItemsOfAFailedLoadAreGoneAndTheNextLoadStartsClean)
{
    EXPECT_FALSE(
        widget->LoadSkin("<SKIN><COLLECTION id='list' count='2'><WIDGET id='$item_id$'/></COLLECTION>"
                         "<WIDGET></SKIN>",
                         1.0, false));
    EXPECT_TRUE(Names().empty());
    // A lowered item bound: the next load reaching it is what the row checks,
    // not thousands of items.
    widget->GetFactory().GetElementsHandler().GetModelFactory().SetCollectionItemBound(64);
    const bool loaded =
        widget->LoadSkin("<SKIN><COLLECTION id='list' count='4096000'><WIDGET id='$item_id$'/>"
                         "</COLLECTION></SKIN>",
                         1.0, false);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Names().size(), 64U);
}
// Items of a collection inside items go with the enclosing item, at once.
TEST_F(CollectionItemsTest, UnloadingCollectionsInsideItemsLeavesNothingBehind)
{
    ASSERT_TRUE(widget->LoadSkin("<SKIN><EXPOSED_OBJECTS object_ids='outer.count'/><COLLECTION id='outer' "
                                 "count='3'><COLLECTION id='$item_id$.inner' count='2'><WIDGET "
                                 "id='$item_id$.w'/></COLLECTION></COLLECTION></SKIN>",
                                 1.0, false));
    // The skin runs: the items' models have a thread to post to.
    Attach();
    EXPECT_EQ(Names().size(), 6U);
    Param("outer.count")->SetValue(1.0);
    EXPECT_EQ(Names().size(), 2U);
    widget->UnloadSkin();
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(LeaksFound());
}
// Each item's elements handler looks the action types up in the shared
// tables, the process's, the GUI's and the skin's, without copying them: what
// an item costs does not depend on how many types there are.
TEST_F(CollectionItemsTest, AnItemCostsTheSameWhateverTheNumberOfActionTypes)
{
    CSkinModelFactory& models = widget->GetFactory().GetElementsHandler().GetModelFactory();
    const auto perItem = [&](int builtIns, int customs)
    {
        std::vector<std::string> builtInNames;
        std::vector<std::string> customNames;
        for (int i = 0; i < builtIns; ++i)
        {
            builtInNames.push_back("BuiltIn" + std::to_string(i));
            EXPECT_TRUE(
                AddBuiltInModelActionPrototype(builtInNames.back().c_str(), new CFakeCustomActionFactory()));
        }
        for (int i = 0; i < customs; ++i)
        {
            customNames.push_back("Custom" + std::to_string(i));
            EXPECT_TRUE(models.AddCustomActionFactory(customNames.back().c_str(),
                                                      new CFakeCustomActionFactory(), true));
        }
        std::size_t costs[2] = {};
        for (const int k : {0, 1})
        {
            const std::string skin = "<SKIN><COLLECTION id='list' count='" + std::to_string(8 << k) +
                                     "'><WIDGET id='$item_id$.w'/></COLLECTION></SKIN>";
            costs[k] = TestSupport::CAllocationCounter::CountDuring(
                [&] { EXPECT_TRUE(widget->LoadSkin(skin.c_str(), 1.0, false)); });
            widget->UnloadSkin();
        }
        for (const std::string& name : builtInNames)
            RemoveBuiltInModelActionPrototype(name.c_str());
        for (const std::string& name : customNames)
            models.RemoveCustomActionFactory(name.c_str());
        return (static_cast<double>(costs[1]) - static_cast<double>(costs[0])) / 8.0;
    };
    // The first loads fill what the process keeps; an allocation more or
    // less among the items is not a per-type cost (a copied type costs each
    // item two or more).
    perItem(0, 0);
    perItem(0, 0);
    const double alone = perItem(0, 0);
    EXPECT_NEAR(perItem(16, 0), alone, 1.0);
    EXPECT_NEAR(perItem(0, 16), alone, 1.0);
}
} // namespace Orvik::AppEngine::Testing
