#include "skin/ui/tests/ElementsFixture.h"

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
