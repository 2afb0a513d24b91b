/*
 * Tests trees of light widgets: child order, moves between parents, redraw areas, ownership, and
 * what an input manager hears when the tree changes. The tests build small trees by hand, mostly
 * from widgets on the stack, change them and compare what listeners or a recording manager noted.
 * A manager is handed to the root through SetHost, and the widgets below reach it through their
 * parents. The owned flag given to AddChild decides whether the parent deletes the child, so
 * borrowed widgets are added with 0 and taken out of the tree again.
 */
#include "foundation/containers/I2WaysIterator.h"
#include "gui/CDummyEvent.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <functional>
#include <limits>
#include <memory>

namespace Orvik::GUI
{
namespace
{
using Testing::CCount;
using Testing::CFakeDragSource;
using Testing::CFakeDropTarget;
using Testing::CRecordingInputManager;
using Testing::CRectangles;
using Testing::CTestLightWidget;

class LightWidgetTree : public Testing::GuiTest
{
protected:
    // Reads the children from bottom to top, so the last name is the child drawn above the others.
    // The cast result is used directly, so the children must be CTestLightWidget objects.
    static std::vector<std::string> Order(ILightWidget& parent)
    {
        std::vector<std::string> names;
        std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(parent.CreateChildIterator());
        // Reset has to come first: a new iterator stands at the end, and without it the loop would
        // collect nothing.
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            names.push_back(dynamic_cast<CTestLightWidget*>(children->GetValue())->name);
        }
        return names;
    }
};

// Notes its own destruction.
class CCountedWidget : public CTestLightWidget
{
public:
    CCountedWidget(std::string name, int& destroyed)
        : CTestLightWidget(std::move(name)), m_destroyed(destroyed)
    {
    }
    ~CCountedWidget() override { ++m_destroyed; }

private:
    // Refers to the test's own counter, which must be declared before the widget so that it is
    // still alive when the destructor counts.
    int& m_destroyed;
};

TEST_F(LightWidgetTree, ChildrenKeepTheirOrderAndGoAboveTheirSibling)
{
    CTestLightWidget parent("parent");
    CTestLightWidget a("a");
    CTestLightWidget b("b");
    CTestLightWidget c("c");
    CTestLightWidget d("d");
    CTestLightWidget outsider("outsider");
    // A null sibling puts the new child on top; a sibling names the child to go directly above.
    // Adding a, then b, then c above a therefore gives a, c, b.
    parent.AddChild(&a, 0, nullptr);
    parent.AddChild(&b, 0, nullptr);
    parent.AddChild(&c, 0, &a);
    EXPECT_EQ(Order(parent), (std::vector<std::string>{"a", "c", "b"}));
    parent.AddChild(&d, 0, &outsider);
    EXPECT_EQ(Order(parent), (std::vector<std::string>{"a", "c", "b", "d"})) << "a sibling elsewhere: on top";
    // c is already a child, so the request to go above d is ignored and only the owned flag
    // changes, from 0 to 1. As c lives on the stack, it must leave through RemoveChild below;
    // RemoveAllChildren would delete it.
    parent.AddChild(&c, 1, &d);
    EXPECT_EQ(Order(parent), (std::vector<std::string>{"a", "c", "b", "d"})) << "re-adding keeps the place";
    EXPECT_EQ(parent.RemoveChild(&c), 1) << "but takes the new owned flag";
    // The result is the owned flag of the child taken out, and 0 when the widget is no longer a
    // child.
    EXPECT_EQ(parent.RemoveChild(&c), 0);
    EXPECT_EQ(c.GetLightParent(), nullptr);

    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(parent.CreateChildIterator());
    EXPECT_TRUE(children->IsDone()) << "a new iterator starts at the end";
    children->GoToLast();
    EXPECT_EQ(children->GetValue(), &d);
    children->Reset();
    // Stepping back from the first child runs off the front, which IsDone reports just like
    // running off the end.
    children->Previous();
    EXPECT_TRUE(children->IsDone());
    parent.RemoveAllChildren();
}

// The listeners are attached after the first AddChild, so they record the move alone. The old and
// the new parent each get the child's rectangle in their own coordinates.
TEST_F(LightWidgetTree, AChildMovedToAnotherParentInvalidatesBothAreas)
{
    CTestLightWidget first("first");
    CTestLightWidget second("second");
    first.Place(0, 0, 100, 100);
    second.Place(0, 0, 100, 100);
    CTestLightWidget child("child");
    child.Place(10, 20, 30, 40);
    first.AddChild(&child, 0, nullptr);
    CRectangles firstRects;
    CRectangles secondRects;
    first.GetRedrawRequestEvent().AddListener(&firstRects);
    second.GetRedrawRequestEvent().AddListener(&secondRects);

    second.AddChild(&child, 0, nullptr);
    EXPECT_EQ(child.GetLightParent(), &second);
    EXPECT_TRUE(Order(first).empty());
    EXPECT_EQ(firstRects.rects, (std::vector<Core::C2DRectangle>{{10, 20, 30, 40}}));
    EXPECT_EQ(secondRects.rects, (std::vector<Core::C2DRectangle>{{10, 20, 30, 40}}));

    firstRects.rects.clear();
    // The child is 30 by 40, but from 90 only 10 units remain to the parent's edge at 100 in both
    // directions, hence 10 by 10. Only the last rectangle is compared, because the move may report
    // the area left behind as well.
    child.SetPosition({90, 90});
    EXPECT_EQ(secondRects.rects.back(), Core::C2DRectangle(90, 90, 10, 10)) << "cut at the parent";
    // The listeners are declared after the widgets and so are destroyed before them. Removing them
    // here keeps the events from holding pointers to dead objects.
    first.GetRedrawRequestEvent().RemoveAllOf(&firstRects);
    second.GetRedrawRequestEvent().RemoveAllOf(&secondRects);
    second.RemoveAllChildren();
}

TEST_F(LightWidgetTree, AHiddenWidgetNotifiesItselfOnlyAndAnEmptyRectangleNothing)
{
    CTestLightWidget parent("parent");
    parent.Place(0, 0, 100, 100);
    CTestLightWidget child("child");
    child.Place(5, 5, 10, 10);
    parent.AddChild(&child, 0, nullptr);
    CRectangles parentRects;
    CRectangles childRects;
    CCount invalidated;
    parent.GetRedrawRequestEvent().AddListener(&parentRects);
    child.GetRedrawRequestEvent().AddListener(&childRects);
    child.GetInvalidatedEvent().AddListener(&invalidated);

    // Hiding reports the child's area to the parent, which has to repaint what was underneath. The
    // child's own event stays silent.
    child.SetVisible(false);
    EXPECT_EQ(parentRects.rects, (std::vector<Core::C2DRectangle>{{5, 5, 10, 10}}));
    EXPECT_TRUE(childRects.rects.empty()) << "own-area invalidations do not notify";
    parentRects.rects.clear();
    // With the child hidden, the request reaches the child's own listeners and stops there. The
    // second rectangle has width 0 and is dropped, so the count is 1; it also shows that hiding
    // raised no invalidated event.
    child.InvalidateRect({1, 1, 2, 2});
    child.InvalidateRect({1, 1, 0, 2});
    EXPECT_EQ(childRects.rects, (std::vector<Core::C2DRectangle>{{1, 1, 2, 2}}));
    EXPECT_EQ(invalidated.count, 1);
    EXPECT_TRUE(parentRects.rects.empty());

    CCount opacityChanged;
    child.GetOpacityChangedEvent().AddListener(&opacityChanged);
    // Four calls give one event, for the step to 0.25. The value above 1 and the repeated value
    // raise none, and NaN is ignored, leaving 0.25 in place.
    child.SetOpacity(1.5f);
    child.SetOpacity(0.25f);
    child.SetOpacity(0.25f);
    child.SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(child.GetOpacity(), 0.25f);
    EXPECT_EQ(opacityChanged.count, 1);

    parent.GetRedrawRequestEvent().RemoveAllOf(&parentRects);
    child.GetRedrawRequestEvent().RemoveAllOf(&childRects);
    child.GetInvalidatedEvent().RemoveAllOf(&invalidated);
    child.GetOpacityChangedEvent().RemoveAllOf(&opacityChanged);
    parent.RemoveAllChildren();
}

TEST_F(LightWidgetTree, RemovingAllChildrenDeletesTheOwnedOnesAndDetachesTheOthers)
{
    // Declared first because the borrowed widget still increments it when the test's locals are
    // destroyed.
    int destroyed = 0;
    CTestLightWidget parent("parent");
    auto* owned = new CCountedWidget("owned", destroyed);
    CCountedWidget borrowed("borrowed", destroyed);
    parent.AddChild(owned, 1, nullptr);
    parent.AddChild(&borrowed, 0, nullptr);
    parent.RemoveAllChildren();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(borrowed.GetLightParent(), nullptr);

    auto* kept = new CCountedWidget("kept", destroyed);
    parent.AddChild(kept, 1, nullptr);
    // The returned 1 tells the caller that ownership comes back with the child, so the test
    // deletes it itself.
    EXPECT_EQ(parent.RemoveChild(kept), 1);
    EXPECT_EQ(destroyed, 1) << "the caller owns a removed child";
    delete kept;
}

// Every way of leaving a manager announces the widget and its descendants.
TEST_F(LightWidgetTree, LeavingAManagerAnnouncesTheWholeSubtree)
{
    struct Case
    {
        const char* name;
        // Takes the pointer by reference so that the destruction case can set it to null.
        std::function<void(CTestLightWidget& root, CTestLightWidget*& a)> leave;
    };
    // BringToFront is listed as well: the widget ends up under the same parent, yet it is
    // announced as removed like the others.
    const std::vector<Case> cases{
        {"RemoveChild", [](CTestLightWidget& root, CTestLightWidget*& a) { root.RemoveChild(a); }},
        {"SetParent null",
         [](CTestLightWidget&, CTestLightWidget*& a) { a->SetParent(nullptr, 0, nullptr); }},
        {"SetHost", [](CTestLightWidget&, CTestLightWidget*& a) { a->SetHost(nullptr, nullptr); }},
        {"RemoveAllChildren", [](CTestLightWidget& root, CTestLightWidget*&) { root.RemoveAllChildren(); }},
        {"destruction",
         [](CTestLightWidget&, CTestLightWidget*& a)
         {
             delete a;
             // Null tells the clean-up at the end of the loop that nothing is left to detach or
             // delete.
             a = nullptr;
         }},
        {"BringToFront", [](CTestLightWidget&, CTestLightWidget*& a) { a->BringToFront(); }},
    };
    for (const Case& test : cases)
    {
        CRecordingInputManager manager;
        CTestLightWidget root("root");
        root.SetHost(nullptr, &manager);
        auto* a = new CTestLightWidget("a");
        CTestLightWidget b("b");
        CTestLightWidget sibling("sibling");
        root.AddChild(a, 0, nullptr);
        root.AddChild(&sibling, 0, nullptr);
        a->AddChild(&b, 0, nullptr);
        // Drops whatever building the tree recorded, so that the list holds just the effect of
        // leave.
        manager.removed.clear();
        // Taken while the widget is alive, because the destruction case clears a. Afterwards the
        // address is compared and never dereferenced.
        ILightWidget* const formerA = a;

        test.leave(root, a);
        // The widget comes before its descendant. RemoveAllChildren also takes out the sibling,
        // which follows once the subtree of a is done.
        std::vector<ILightWidget*> expected{formerA, &b};
        if (std::string(test.name) == "RemoveAllChildren")
        {
            expected.push_back(&sibling);
        }
        EXPECT_EQ(manager.removed, expected) << test.name;
        if (a != nullptr)
        {
            // b is on the stack and is detached before its parent is deleted. The steps work both
            // when leave has already taken a out, as RemoveChild does, and when it is still in the
            // tree, as after BringToFront.
            a->RemoveAllChildren();
            a->SetParent(nullptr, 0, nullptr);
            delete a;
        }
        root.RemoveAllChildren();
        root.SetHost(nullptr, nullptr);
    }
}

TEST_F(LightWidgetTree, DragAndDropRegistrationsFollowTheManagerReached)
{
    std::vector<std::string> trace;
    CRecordingInputManager first;
    CRecordingInputManager second;
    CTestLightWidget firstRoot("first");
    CTestLightWidget secondRoot("second");
    CTestLightWidget otherParent("other parent");
    firstRoot.SetHost(nullptr, &first);
    secondRoot.SetHost(nullptr, &second);
    secondRoot.AddChild(&otherParent, 0, nullptr);

    CFakeDragSource source("source", &trace);
    CFakeDragSource secondSource("second source", &trace);
    CFakeDropTarget target("target", &trace, {"text", "file"});
    auto* widget = new CTestLightWidget("widget");
    CTestLightWidget descendant("descendant");
    widget->AddChild(&descendant, 0, nullptr);
    widget->AddDragSource(&source);
    widget->AddDragSource(&secondSource);
    widget->AddDropTarget(&target);
    descendant.AddDragSource(&source);
    EXPECT_EQ(first.dragSources, 0) << "registrations wait for a manager";

    // The widget has two sources but counts once, and the descendant adds the second registration.
    // The target counts once for each of its two types.
    firstRoot.AddChild(widget, 0, nullptr);
    EXPECT_EQ(first.dragSources, 2) << "one per widget with sources";
    EXPECT_EQ(first.dropTypes, (std::map<std::string, int>{{"file", 1}, {"text", 1}}));

    secondRoot.AddChild(widget, 0, nullptr);
    EXPECT_EQ(first.dragSources, 0);
    // Withdrawn types stay in the recorded map with a count of 0, so the expected map lists them
    // instead of being empty.
    EXPECT_EQ(first.dropTypes, (std::map<std::string, int>{{"file", 0}, {"text", 0}}));
    EXPECT_EQ(second.dragSources, 2) << "the descendant's registration moves too";

    // otherParent hangs below secondRoot, so the widget still reaches the same manager and the
    // registrations stay at two.
    otherParent.AddChild(widget, 0, nullptr);
    widget->BringToFront();
    EXPECT_EQ(second.dragSources, 2);
    EXPECT_EQ(second.lowestDragSources, 0) << "a move in the same tree never withdraws";

    widget->RemoveDragSource(&source);
    EXPECT_EQ(second.dragSources, 2) << "a second source keeps the registration";
    widget->RemoveDropTarget(&target);
    EXPECT_EQ(second.dropTypes, (std::map<std::string, int>{{"file", 0}, {"text", 0}}));

    // The widget takes itself out of otherParent. The descendant was added with owned flag 0, so
    // it survives and its source can be removed afterwards.
    delete widget;
    EXPECT_EQ(second.dragSources, 0) << "a destroyed widget withdraws its subtree's registrations";
    EXPECT_TRUE(Order(otherParent).empty());
    descendant.RemoveDragSource(&source);
    secondRoot.RemoveAllChildren();
}

TEST_F(LightWidgetTree, TheStateFollowsEnablingPointerAndFocus)
{
    CRecordingInputManager manager;
    CTestLightWidget widget("widget");
    widget.Place(0, 0, 10, 10);
    widget.SetHost(nullptr, &manager);
    EXPECT_EQ(widget.GetWidgetState().GetValue(), IWidgetBase::kStateNormal);
    // The recording manager does not move the focus itself: the test sets the focused widget and
    // then delivers the notification by hand.
    manager.focused = &widget;
    widget.GetKeyboardTarget()->OnSetFocus(Private::CDummyEvent());
    EXPECT_EQ(widget.GetWidgetState().GetValue(), IWidgetBase::kStateFocused);
    // Disabled wins over focused, and disabling the focused widget asks the manager once to find a
    // new focus. Here manager.focused still names the widget, so enabling it brings the focused
    // state back.
    widget.SetEnabled(false);
    EXPECT_EQ(widget.GetWidgetState().GetValue(), IWidgetBase::kStateDisabled);
    EXPECT_EQ(manager.autoFocusUpdates, 1);
    widget.SetEnabled(true);
    EXPECT_EQ(widget.GetWidgetState().GetValue(), IWidgetBase::kStateFocused);
    widget.SetHost(nullptr, nullptr);
}
} // namespace
} // namespace Orvik::GUI
