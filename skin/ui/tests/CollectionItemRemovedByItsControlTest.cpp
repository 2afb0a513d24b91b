#include "skin/ui/tests/ElementsFixture.h"

#include "skin/widgets/CGUIParamMouseCoordinates.h"

#include <functional>
#include <string>

namespace Orvik::AppEngine::Testing
{
// Controls inside the items of a collection, bound to the collection's own
// count: the input that removes their item runs on to its end, the item goes
// once the input returned, and every gesture begun is ended.
class CollectionItemRemovedByItsControlTest : public ElementsTest
{
protected:
    void LoadControl(const std::string& control)
    {
        Load("<SKIN><EXPOSED_OBJECTS object_ids='list.count'/><ROW>"
             "<COLLECTION id='list' count='3' max_count='3'>" +
             control + "</COLLECTION></ROW></SKIN>");
    }
    int Items() { return static_cast<int>(ChildNames(*widget->GetLightWidget()).size()); }
};

TEST_F(CollectionItemRemovedByItsControlTest, TheInputRunsToItsEndAndTheItemGoesAfterIt)
{
    struct Row
    {
        const char* name;
        std::string control;
        std::function<void()> input;
        // The pad follows the pointer without gestures.
        bool gestures;
    };
    // Each input starts on the last item.
    const auto drag = [this]
    {
        MoveTo(125, 25);
        Button(true);
        MoveTo(125, 45);
        MoveTo(125, 49);
        Button(false);
    };
    const auto click = [this]
    {
        MoveTo(125, 25);
        Button(true);
        Button(false);
        MoveTo(300, 200);
    };
    const Row rows[] = {
        {"knob", "<INVISIBLE_PARAM_KNOB id='$item_id$.k' param_id='list.count' width='50' height='50'/>",
         drag, true},
        {"slider", "<INVISIBLE_PARAM_SLIDER id='$item_id$.s' param_id='list.count' width='50' height='50'/>",
         drag, true},
        {"toggle switch",
         "<INVISIBLE_PARAM_TOGGLE_SWITCH id='$item_id$.t' param_id='list.count' width='50' height='50'/>",
         click, true},
        {"pad", "<XY_PARAM_PAD id='$item_id$.p' y_param_id='list.count' width='50' height='50'/>", drag,
         false},
    };
    for (const Row& row : rows)
    {
        LoadControl(row.control);
        ASSERT_EQ(Items(), 3) << row.name;
        DataModel::ICaptureParam* count = Param("list.count");
        ASSERT_NE(count, nullptr);
        CNotifyCounter begun;
        CNotifyCounter ended;
        count->GetBeginCaptureEvent().Connect(&begun);
        count->GetEndCaptureEvent().Connect(&ended);
        row.input();
        EXPECT_LT(count->GetValue(), 3.0) << row.name;
        EXPECT_EQ(Items(), static_cast<int>(count->GetValue())) << row.name;
        EXPECT_EQ(begun.count >= 1, row.gestures) << row.name;
        EXPECT_EQ(begun.count, ended.count) << row.name;
        EXPECT_FALSE(count->IsCaptured()) << row.name;
        count->GetBeginCaptureEvent().RemoveAllOf(&begun);
        count->GetEndCaptureEvent().RemoveAllOf(&ended);
        widget.reset();
        wl::headless::Pump();
    }
}
} // namespace Orvik::AppEngine::Testing

namespace Orvik::AppEngine::Testing
{
// Pads in the items of a collection whose x and y are both the collection's
// own count, moved over through the window layer, with and without a button
// held: each move rebuilds the items at most once per change of the count's
// value, and a move that leaves the value as it was rebuilds nothing. x and y
// read different values at most places, the bottom row giving y 0.
TEST_F(CollectionItemRemovedByItsControlTest, APadOnItsCollectionsCountRebuildsItOncePerValueChange)
{
    struct Row
    {
        const char* name;
        const char* collection;
        // The pointer's place over the first pad at each move.
        int (*x)(int move);
        int (*y)(int move);
    };
    const Row rows[] = {
        // From 3, x asks for all the items the collection may hold, y for 0.
        {"onto the bottom row", "count='3'", [](int move) { return 5 + move % 40; }, [](int) { return 49; }},
        {"over the pad", "count='8' max_count='8'", [](int move) { return 10 + (move * 7) % 38; },
         [](int move) { return 1 + (move / 5 * 11) % 45; }},
    };
    for (const Row& row : rows)
    {
        for (const bool buttonHeld : {false, true})
        {
            Load(std::string("<SKIN width='300' height='100' background_color='#FFFFFF'><ROW h_position='0' "
                             "v_position='0'><COLLECTION id='list' ") +
                 row.collection +
                 "><XY_PARAM_PAD id='$item_id$.p' x_param_id='list.count' y_param_id='list.count' "
                 "width='50' height='50'/></COLLECTION></ROW></SKIN>");
            const auto pads = FindAll<DataModel::GUIWidgets::CGUIParamMouseCoordinates>();
            ASSERT_FALSE(pads.empty()) << row.name;
            // Where every rebuild puts the first item's pad again.
            const Core::C2DPoint origin = pads.front()->GetPositionInParentWindow();
            DataModel::ICaptureParam* count = Param("list.count");
            ASSERT_NE(count, nullptr);
            CNotifyCounter rebuilds;
            count->GetValueChangedEvent().Connect(&rebuilds);
            int valueChanges = 0;
            double value = count->GetValue();
            for (int move = 0; move < 50; ++move)
            {
                MoveTo(origin.x + row.x(move), origin.y + row.y(move));
                if (move == 0 && buttonHeld)
                    Button(true);
                valueChanges += count->GetValue() != value ? 1 : 0;
                value = count->GetValue();
            }
            if (buttonHeld)
                Button(false);
            EXPECT_GE(valueChanges, 1) << row.name << buttonHeld;
            EXPECT_LE(rebuilds.count, valueChanges) << row.name << buttonHeld;
            EXPECT_EQ(Items(), static_cast<int>(count->GetValue())) << row.name << buttonHeld;
            count->GetValueChangedEvent().RemoveAllOf(&rebuilds);
        }
    }
}
} // namespace Orvik::AppEngine::Testing
