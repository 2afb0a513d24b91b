/*
 * Loads small skins holding a COLLECTION into the fixture's host, then checks what the collection
 * made by looking at the children of the host's root, the recording log and the requests kept by a
 * fake action creator. Two of the tests then set the published list.count and expect the items to
 * have followed by the time SetValue returns. The fakes are members of the fixture, so they are in
 * place before a test body loads its skin.
 */
#include "skin/ui/tests/FakeObjectTransfers.h"
#include "skin/ui/tests/FakeSkinAppServices.h"
#include "skin/ui/tests/SkinUITestSupport.h"

#include "datamodel/ICollection.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "skin/model/CSkinCollectionBase.h"
#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine::Testing
{
class CollectionSkinsTest : public SkinUIFactoryTest
{
public:
    IAppObjectsDictionary& Objects() { return *host.data.GetModel().GetObjectsDictionary(); }
    // Finds a child of the root by its exact name and gives null when there is none. A child that
    // is not a test widget fails the cast and is passed over.
    GUI::ILightWidget* Widget(const std::string& name)
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            auto* test = dynamic_cast<GUI::Testing::CTestLightWidget*>(children->GetValue());
            if (test != nullptr && test->name == name)
                return test;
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

    // Each fake stands before the object that takes its address, so it is built first and
    // destroyed last.
    CFakeObjectTransferCreator transfers;
    TInstalled<IObjectTransferCreator, &SetObjectTransferCreator> installed{&transfers};
    CFakeGUIActionCreator actions;
    CInstalledActionCreator installedActions{&actions};
};

// The collection's bound is lowered: the items up to it are what the row
// checks, not thousands of them. The product's bound is tested in full by
// the model's collection tests.
TEST_F(CollectionSkinsTest, AHugeCountGivesTheBoundOfItemsWithOneWarning)
{
    ASSERT_TRUE(Load("<SKIN><EXPOSED_OBJECTS object_ids=\"list.count\"/>"
                     "<COLLECTION id=\"list\" count=\"1\"><WIDGET id=\"$item_id$.w\"/></COLLECTION></SKIN>"));
    auto* list = dynamic_cast<CSkinCollectionBase*>(
        FindTypedObject<DataModel::ICollection>(Objects(), "list", nullptr, ""));
    ASSERT_NE(list, nullptr);
    list->SetItemBound(64);
    DataModel::ICaptureParam* count = Objects().GetParam("list.count", false);
    ASSERT_NE(count, nullptr);
    // Warnings logged up to here are subtracted below, so only those of the SetValue call count.
    const int before = Warnings();
    // The load made one item, so it is this call that meets the bound: 1e9 is cut to 64 items,
    // list[0] to list[63].
    count->SetValue(1e9);
    EXPECT_EQ(ChildNames(host.root).size(), 64u);
    EXPECT_NE(Widget("list[63].w"), nullptr);
    EXPECT_EQ(Warnings() - before, 1);
}

TEST_F(CollectionSkinsTest, ItemsGetTheGUIActionTypesOfTheSkin)
{
    ASSERT_TRUE(Load("<SKIN><COLLECTION id=\"list\" count=\"2\"><ACTION id=\"copy\" type=\"CopyObject\"/>"
                     "<INVISIBLE_ACTION_BUTTON action_id=\"copy\"/></COLLECTION></SKIN>"));
    int made = 0;
    for (const CFakeGUIActionCreator::Request& request : actions.requests)
        made += request.kind == GUIActions::GUIActionKind::CopyObject ? 1 : 0;
    // One request for each of the two items is the least that will do; more are allowed.
    EXPECT_GE(made, 2);
    EXPECT_FALSE(log.Has(Core::IMessageLog::ErrorLevel, "CopyObject: unkown action type"));
}

TEST_F(CollectionSkinsTest, ShrinkingUnderADragInProgressClosesTheGesture)
{
    ASSERT_TRUE(Load("<SKIN><PARAM id=\"a\" max=\"10\"/><EXPOSED_OBJECTS object_ids=\"list.count\"/>"
                     "<COLLECTION id=\"list\" count=\"2\"><WIDGET id=\"$item_id$.w\" drag_source_ids=\"a\"/>"
                     "</COLLECTION></SKIN>"));
    GUI::ILightWidget* widget = Widget("list[1].w");
    ASSERT_NE(widget, nullptr);
    GUI::IDragDropSource* source = widget->GetDragSourceAt({1, 1});
    ASSERT_NE(source, nullptr);
    const GUI::CDragDropMouseEvent event(0, {1, 1});
    EXPECT_NE(source->BeginDrag({1, 1}, event), 0);
    EXPECT_TRUE(host.data.IsCaptured());
    // Going from 2 to 1 removes list[1], the item whose drag is still open. Nothing here ends the
    // drag, so the capture can only be closed by the removal. The widget and source pointers
    // belong to that item and are not used from here on.
    Objects().GetParam("list.count", false)->SetValue(1);
    EXPECT_EQ(Widget("list[1].w"), nullptr);
    EXPECT_FALSE(host.data.IsCaptured());
}
} // namespace Orvik::AppEngine::Testing
