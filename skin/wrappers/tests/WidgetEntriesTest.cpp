/*
 * Checks the entries published for a widget's state, its drag and drop, a window and the skin's
 * root. The tests pin down how a refused name affects the rest: state and window publishing stop
 * at it, drag-and-drop publishing goes on but then skips the state groups, and a refused enabled
 * entry is ignored. Test input classes take the place of mouse and keyboard, so a test can set a
 * state and send the event itself. Tests that wrap a local window or drag-and-drop object destroy
 * the model before their body ends.
 */
#include "skin/wrappers/WidgetEntries.h"

#include "skin/wrappers/tests/PublisherTestSupport.h"
#include "skin/wrappers/tests/WidgetTestInputs.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"
#include "gui/CFrameWindow.h"
#include "gui/dragdrop/CDragDropSourceBase.h"
#include "gui/dragdrop/CDragDropTargetBase.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <cfloat>

namespace Orvik::AppEngine::Testing
{
namespace
{
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

// Adds the GUI fixture beneath the publisher helpers, since these tests use real widgets, windows
// and drag-and-drop objects.
class WidgetEntriesTest : public TPublisherTest<GUI::Testing::GuiTest>
{
protected:
    WidgetEntriesTest() { Set("id", "k"); }
    void TearDown() override
    {
        // The model goes first, while the widget and whatever the GUI fixture set up are still
        // there for its entries to let go of.
        DestroyModel();
        GUI::Testing::GuiTest::TearDown();
    }

    GUI::Testing::CTestLightWidget widget{"k"};
};

TEST_F(WidgetEntriesTest, OnlyReferencedEntriesAndTheirDescriptions)
{
    Refer({"k.opacity", "k.mouse_down", "k.mouse_position.y", "k.mouse_over"});
    // Set before publishing, because the opacity on hand at that time becomes the described
    // default. 0.75 is exact in both float and double, so the row can be compared by equality.
    widget.SetOpacity(0.75f);
    Set("mouse_down.name", "Buttons");
    ASSERT_TRUE(PublishWidgetStateEntries<CTestInputs>(Context(2.0), widget));
    // The mouse_down range ends at 7, the sum 1 + 2 + 4 with three buttons held. The position
    // range covers all finite doubles, so its lower end is -DBL_MAX; DBL_MIN would be a tiny
    // positive number.
    const ExpectedParam rows[] = {
        {"k.opacity", "k.opacity", kParamTypeReal, 0, 1, 0.75, "0.75"},
        {"k.mouse_down", "Buttons", kParamTypeReal, 0, 7, 0, "0.00"},
        {"k.mouse_position.y", "k.mouse_position.y", kParamTypeReal, -DBL_MAX, DBL_MAX, 0, nullptr},
        {"k.mouse_over", "k.mouse_over", kParamTypeBoolean, 0, 1, 0, nullptr},
    };
    for (const ExpectedParam& row : rows)
    {
        ExpectDescription(ConstParam(row.entry), row);
    }
    EXPECT_EQ(ObjectCount(), 4);
    EXPECT_FALSE(Exists("k.focus"));
    EXPECT_EQ(Param("k.mouse_down"), nullptr);
    // The widget limits its own opacity, and the entry reads the limited value back: 1.5 gives 1.0
    // in both places.
    Param("k.opacity")->SetValue(1.5);
    EXPECT_EQ(widget.GetOpacity(), 1.0f);
    EXPECT_EQ(Param("k.opacity")->GetValue(), 1.0);
}

// mouse_down reads every sum of held buttons, 3, 5, 6 and 7 included; one
// position object serves every position entry.
TEST_F(WidgetEntriesTest, MouseStateFollowsTheInputObjects)
{
    Refer({"k.mouse_down", "k.mouse_position.x", "k.mouse_screen_position.y", "k.mouse_wheel_down"});
    // The counter is static and keeps its value between tests, so only the difference is checked.
    // Two position entries are referred to, but just one object may be made.
    const int positionsBefore = CTestMousePosition::made;
    ASSERT_TRUE(PublishWidgetStateEntries<CTestInputs>(Context(2.0), widget));
    EXPECT_EQ(CTestMousePosition::made, positionsBefore + 1);
    EXPECT_TRUE(Exists("k.mouse_wheel_down"));
    EXPECT_FALSE(Exists("k.mouse_wheel_up"));
    EXPECT_FALSE(Exists("k.mouse_position.y"));
    DataModel::IConstCaptureParam* down = ConstParam("k.mouse_down");
    int notified = 0;
    struct CCount : Core::ICommand
    {
        explicit CCount(int& target) : count(target) {}
        void Execute() override { ++count; }
        int& count;
    } counter(notified);
    down->GetValueChangedEvent().AddListener(&counter);
    for (double state : {3.0, 5.0, 6.0, 7.0})
    {
        // Setting the state alone tells nobody; the event is sent by hand afterwards, so that a
        // listener would read the new state. Four states give the four notifications counted
        // below.
        CTestMouseButtons::last->state = state;
        CTestMouseButtons::last->changed.Notify();
        EXPECT_EQ(down->GetValue(), state);
        EXPECT_LE(down->GetValue(), down->GetInfo().GetMax());
    }
    EXPECT_EQ(notified, 4);
    // The counter ends with this body, before the model does, so it must not stay registered.
    down->GetValueChangedEvent().RemoveAllOf(&counter);
}

// A refused entry leaves every later group out.
TEST_F(WidgetEntriesTest, ARefusedMouseOverLeavesNoFocusAndNoOpacity)
{
    Refer({"k.mouse_over", "k.focus", "k.opacity", "k.key_pressed"});
    // With mouse_over taken, publishing must stop there: focus, opacity and key_pressed are all
    // referred to, yet none of them may appear.
    model->RegisterObject("k.mouse_over", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    EXPECT_FALSE(PublishWidgetStateEntries<CTestInputs>(Context(), widget));
    EXPECT_FALSE(Exists("k.focus"));
    EXPECT_FALSE(Exists("k.opacity"));
    EXPECT_FALSE(Exists("k.key_pressed"));
}

TEST_F(WidgetEntriesTest, KeyGroupMakesTheEventAndTheKeyButCharactersOnlyWhenReferred)
{
    // Only sub-entries are named here. Referring to k.key_pressed.key is enough for k.key_pressed
    // itself to be published as well.
    Refer({"k.key_pressed.key", "k.key_released.characters"});
    Set("handled_keys", "Enter;a");
    ASSERT_TRUE(PublishWidgetStateEntries<CTestInputs>(Context(), widget));
    EXPECT_TRUE(Exists("k.key_pressed"));
    EXPECT_TRUE(Exists("k.key_pressed.key"));
    EXPECT_FALSE(Exists("k.key_pressed.characters"));
    EXPECT_FALSE(Exists("k.key_released.key")) << "the model admits referenced names only";
    EXPECT_TRUE(Exists("k.key_released.characters"));
    DataModel::IConstCaptureParam* key = ConstParam("k.key_pressed.key");
    // The default of 0 reads "character", while the current value is 38, the top of the range, and
    // reads "unknown". The default is thus not taken from the current value.
    ExpectDescription(key,
                      {"k.key_pressed.key", "k.key_pressed.key", kParamTypeInteger, 0, 38, 0, "character"});
    EXPECT_EQ(key->GetValue(), 38.0);
    EXPECT_EQ(Text(*key), "unknown");
    EXPECT_EQ(String("k.key_released.characters"), nullptr) << "read-only";
}

TEST_F(WidgetEntriesTest, NoIdPublishesNothing)
{
    Set("id", "");
    Refer({".focus", "k.focus"});
    // Publishing nothing is not a failure: the result is true although the model stays without
    // objects.
    EXPECT_TRUE(PublishWidgetStateEntries<CTestInputs>(Context(), widget));
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(WidgetEntriesTest, DragAndDropEntries)
{
    GUI::CDragDropSourceBase source;
    GUI::CDragDropTargetBase target;
    Refer(
        {"k.drag_enabled", "k.dragging", "k.drag_operation", "k.dropping", "k.drop_operation", "k.dropped"});
    // The attribute acts on the source itself during publishing, so both the source and its entry
    // start out disabled. The write of 1.0 below turns the source on again.
    Set("drag_enabled", "false");
    const CElementContext context = Context();
    ASSERT_TRUE(PublishDragSourceEntries(context, source));
    ASSERT_TRUE(PublishDropTargetEntries(context, target));
    EXPECT_FALSE(source.IsEnabled());
    EXPECT_EQ(Param("k.drag_enabled")->GetValue(), 0.0);
    Param("k.drag_enabled")->SetValue(1.0);
    EXPECT_TRUE(source.IsEnabled());
    ExpectDescription(ConstParam("k.drop_operation"),
                      {"k.drop_operation", "k.drop_operation", kParamTypeInteger, 0, 4, 0, nullptr});
    // Dragging is reported by the source and cannot be set through the model.
    EXPECT_EQ(Param("k.dragging"), nullptr);
    EXPECT_TRUE(Exists("k.dropped"));
    // The source and the target are locals of this test, so the entries that wrap them are ended
    // before they are.
    DestroyModel();
}

// The drag-and-drop entries are all tried; a failure among them leaves
// the gated groups out. The enabled entry's own result does not count.
TEST_F(WidgetEntriesTest, AFailedDragEntryLeavesTheGroupsOut)
{
    GUI::CDragDropSourceBase source;
    GUI::CDragDropTargetBase target;
    Refer({"k.enabled", "k.dragging", "k.drop_operation", "k.mouse_over", "k.focus"});
    Set("enabled", "0");
    // Only the dragging entry is refused. The drop operation after it is still tried and appears,
    // but mouse_over and focus belong to the gated groups and must be missing.
    model->RegisterObject("k.dragging", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    EXPECT_FALSE(PublishWidgetEntries<CTestInputs>(Context(), widget, &source, &target));
    // The "enabled" attribute has taken effect on the widget even though the call as a whole
    // failed.
    EXPECT_FALSE(widget.IsEnabled());
    ExpectDescription(ConstParam("k.enabled"),
                      {"k.enabled", "k.enabled", kParamTypeBoolean, 0, 1, 0, "disabled"});
    EXPECT_TRUE(Exists("k.drop_operation"));
    EXPECT_FALSE(Exists("k.mouse_over"));
    EXPECT_FALSE(Exists("k.focus"));
    DestroyModel();
}

TEST_F(WidgetEntriesTest, WithoutDragAndDropTheWidgetStepRunsItsGroups)
{
    Refer({"k.enabled", "k.focus"});
    model->RegisterObject("k.enabled", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    // Null for both pointers leaves the drag-and-drop entries out. The name k.enabled is already
    // taken, but that refusal neither changes the result nor keeps the focus entry from being
    // published.
    EXPECT_TRUE(PublishWidgetEntries<CTestInputs>(Context(), widget, nullptr, nullptr));
    EXPECT_TRUE(Exists("k.focus"));
}

TEST_F(WidgetEntriesTest, WindowEntries)
{
    GUI::CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    // The title is set before publishing, because the title on hand at that time becomes the
    // entry's described default.
    window.SetTitle("Prefs");
    CTestWindowController controller;
    Set("id", "w");
    Refer({"w.focus", "w.visible", "w.modal", "w.title", "w.h_position"});
    ASSERT_TRUE(PublishWindowEntries(Context(), window, controller));
    // The expected default is far above the range's maximum, so a default is described as it is
    // and not limited to the range.
    ExpectDescription(ConstParam("w.h_position"), {"w.h_position", "H Position", kParamTypeInteger, 0,
                                                   kIntMax, 9007199254740992.0, nullptr});
    ExpectDescription(ConstParam("w.modal"), {"w.modal", "w.modal", kParamTypeBoolean, 0, 1, 1, nullptr});
    DataModel::ICaptureString* title = String("w.title");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->GetInfo().GetDefaultValue(), "Prefs");
    // A title written through the entry must reach the window itself, whereas visibility and
    // position below go to the controller.
    title->SetValue("Settings");
    EXPECT_STREQ(window.GetTitle(), "Settings");
    Param("w.visible")->SetValue(1.0);
    EXPECT_TRUE(controller.visible);
    Param("w.h_position")->SetValue(100.0);
    EXPECT_EQ(controller.h, 100.0);
    // The window and the controller end with this body, so the model must go first.
    DestroyModel();
}

TEST_F(WidgetEntriesTest, ARefusedWindowFocusEndsTheWindowStep)
{
    GUI::CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    CTestWindowController controller;
    Set("id", "w");
    Refer({"w.focus", "w.opacity", "w.h_position"});
    // Focus comes before opacity and position in the window step, so refusing it must leave both
    // of them out.
    model->RegisterObject("w.focus", new DataModel::Objects::CCaptureParam(), nullptr, 1);
    EXPECT_FALSE(PublishWindowEntries(Context(), window, controller));
    EXPECT_FALSE(Exists("w.opacity"));
    EXPECT_FALSE(Exists("w.h_position"));
    DestroyModel();
}

TEST_F(WidgetEntriesTest, SkinRootEntries)
{
    CTestSkinWidget skin;
    Refer({"window.opacity", "window.loaded"});
    // The root entries use the fixed prefix "window." and not the element's id, which is "k" here.
    // The 0.5 passed in becomes the default opacity.
    ASSERT_TRUE(PublishSkinRootEntries(Context(), skin, 0.5));
    ExpectDescription(ConstParam("window.opacity"),
                      {"window.opacity", "Window Opacity", kParamTypeReal, 0, 1, 0.5, "0.50"});
    ExpectDescription(ConstParam("window.loaded"),
                      {"window.loaded", "Window Loaded", kParamTypeBoolean, 0, 1, 0, "Not loaded"});
    EXPECT_EQ(Param("window.loaded"), nullptr);
    // The current value is 1.0 while the described default is 0, so the entry reads the skin's
    // state and not the default.
    EXPECT_EQ(ConstParam("window.loaded")->GetValue(), 1.0);
}

TEST_F(WidgetEntriesTest, ASkinsOwnWindowOpacityStays)
{
    CTestSkinWidget skin;
    Refer({"window.opacity"});
    // The pointer is kept to check below that the very same object is still registered.
    auto* own = new DataModel::Objects::CCaptureParam();
    model->RegisterObject("window.opacity", own, nullptr, 1);
    // Unlike a refused name elsewhere, an opacity that the skin already has counts as success, and
    // the publisher must not replace it.
    ASSERT_TRUE(PublishSkinRootEntries(Context(), skin, 0.5));
    EXPECT_EQ(Param("window.opacity"), own);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
