/*
 * Drives the adapter's drag and drop forwarders directly and checks which widget's source or
 * target they call. The fixture puts two widgets side by side in a root, and the fake sources and
 * targets write each call into a shared trace that Take reads and empties. The adapter has a
 * forwarder only while something is registered in its tree, so hooks that remove a widget or the
 * adapter from inside a call can end the forwarder while it is still running.
 */
#include "gui/CLightWidgetAdapter.h"
#include "gui/CLightWidgetAdapterDragSource.h"
#include "gui/CLightWidgetAdapterDropTarget.h"
#include "gui/CWidgetAdapter.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using Testing::CFakeDragSource;
using Testing::CFakeDropTarget;
using Testing::CTestLightWidget;

// A drop target that runs a hook after each DragOver and each Drop.
class CHookedDropTarget : public CFakeDropTarget
{
public:
    using CFakeDropTarget::CFakeDropTarget;
    // The hook runs after the base has written its trace entry, and the result is kept in a local,
    // so the hook may take the widget or the adapter away. The target itself must survive the
    // call.
    int DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed) override
    {
        const int result = CFakeDropTarget::DragOver(data, event, allowed);
        if (afterOver)
        {
            afterOver();
        }
        return result;
    }
    int Drop(System::IClipboard* data, const IMouseEvent& event, int allowed) override
    {
        const int result = CFakeDropTarget::Drop(data, event, allowed);
        if (afterDrop)
        {
            afterDrop();
        }
        return result;
    }
    std::function<void()> afterOver;
    std::function<void()> afterDrop;
};

// A drag source that runs a hook after EndDrag.
class CHookedDragSource : public CFakeDragSource
{
public:
    using CFakeDragSource::CFakeDragSource;
    void EndDrag(int operation) override
    {
        // The entry is traced before the hook runs, so a test sees the end of the drag even when
        // the hook tears the forwarder down.
        CFakeDragSource::EndDrag(operation);
        if (afterEnd)
        {
            afterEnd();
        }
    }
    std::function<void()> afterEnd;
};

// Holds a 300 × 200 root with left at (10, 10) and right at (100, 10), both 50 × 50, under an
// adapter in a top-level window. The widgets are members and are added unowned, so tests can take
// them out and put them back freely.
class LightDragDropForwarders : public Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_top = CreateTopLevel(100, 100, 300, 200);
        root.SetSize({300, 200});
        MakeAdapter();
        left.Place(10, 10, 50, 50);
        right.Place(100, 10, 50, 50);
        root.AddChild(&left, 0, nullptr);
        root.AddChild(&right, 0, nullptr);
    }

    void TearDown() override
    {
        // The children come off while the adapter still exists, and the adapter goes before the
        // layer that its window needs is released.
        root.RemoveAllChildren();
        adapter.reset();
        GuiTest::TearDown();
    }

    // Also called in the middle of a test, after a teardown destroyed the adapter, to put a new
    // one over the same root and window.
    void MakeAdapter()
    {
        adapter = std::make_unique<CLightWidgetAdapter>(&root, false);
        ASSERT_TRUE(adapter->CreateInWidget(CWidgetAdapter::GetOrCreate(m_top)));
    }
    // What a handler does to end the forwarder's last registration: the
    // widget leaves the tree (a view rebuilt), or the whole adapter goes.
    struct Teardown
    {
        const char* name;
        std::function<void(LightDragDropForwarders&)> run;
    };
    // The first way leaves the adapter alive but without a forwarder; the second destroys the
    // adapter while a call into its forwarder is still on the stack.
    static std::vector<Teardown> Teardowns()
    {
        return {
            {"the widget leaves", [](LightDragDropForwarders& test) { test.root.RemoveChild(&test.left); }},
            {"the adapter goes", [](LightDragDropForwarders& test) { test.adapter.reset(); }}};
    }
    // Puts back what a teardown took.
    void Restore()
    {
        // Each teardown takes only one of the two, so both are checked and only the missing one is
        // put back.
        if (adapter == nullptr)
        {
            MakeAdapter();
        }
        if (left.GetParent() == nullptr)
        {
            root.AddChild(&left, 0, nullptr);
        }
    }

    // Needs a live adapter, and gives null when no drop target is registered. A test that destroys
    // the adapter has to fetch the pointer beforehand.
    CLightWidgetAdapterDropTarget* Forwarder() { return adapter->GetInputManager().GetDropTarget(); }
    static CDragDropMouseEvent At(int x, int y) { return CDragDropMouseEvent(0, {x, y}); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // The swap empties the trace, so each expectation covers just the calls made since the
        // previous one.
        taken.swap(trace);
        return taken;
    }

    std::vector<std::string> trace;
    CTestLightWidget root{"root"};
    CTestLightWidget left{"left"};
    CTestLightWidget right{"right"};
    std::unique_ptr<CLightWidgetAdapter> adapter;

private:
    wl::HWND m_top = nullptr;
};

TEST_F(LightDragDropForwarders, TheDropForwarderEntersAndLeavesTheWidgetsUnderThePointer)
{
    CHookedDropTarget first("left", &trace, {"text"});
    CFakeDropTarget second("right", &trace, {"text", "file"});
    left.AddDropTarget(&first);
    right.AddDropTarget(&second);
    ASSERT_NE(Forwarder(), nullptr);

    EXPECT_EQ(Forwarder()->DragEnter(nullptr, At(20, 20), 1), 1);
    // The root's point (20, 20) lies at (10, 10) in left, whose corner is at (10, 10).
    EXPECT_EQ(first.last, Core::C2DPoint(10, 10)) << "positions are the widget's own";
    // Crossing to another widget gives a leave and an enter but no over. The three calls so far
    // therefore make five entries.
    Forwarder()->DragOver(nullptr, At(110, 20), 1);
    Forwarder()->DragOver(nullptr, At(20, 20), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: enter", "left: leave", "right: enter", "right: leave",
                                                "left: enter"}));

    // Left is hidden, yet it still gets the over, because the point is the same as in the last
    // call. It is shown again before the point changes and a new search is made.
    left.SetVisible(false);
    Forwarder()->DragOver(nullptr, At(20, 20), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: over"})) << "the same point reuses the search";
    left.SetVisible(true);

    // The pointer is still over left, so the drop comes without another enter. The move after it
    // starts a new drag and enters left again.
    Forwarder()->Drop(nullptr, At(21, 20), 1);
    Forwarder()->DragOver(nullptr, At(21, 20), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: drop", "left: enter"})) << "a drop ends the drag";
    Forwarder()->DragLeave();
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: leave"}));

    left.RemoveDropTarget(&first);
    right.RemoveDropTarget(&second);
    EXPECT_EQ(Forwarder(), nullptr) << "the last type gone, the forwarder goes";
}

TEST_F(LightDragDropForwarders, TheForwarderOffersEveryRegisteredTypeOnce)
{
    CFakeDropTarget first("left", &trace, {"text"});
    CFakeDropTarget second("right", &trace, {"text", "file"});
    left.AddDropTarget(&first);
    right.AddDropTarget(&second);
    const auto types = [this]
    {
        std::vector<std::string> names;
        // The caller owns the iterator, which is made anew for each listing and so reflects the
        // current registrations.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
            Forwarder()->CreateFormatsIterator());
        for (formats->Reset(); !formats->IsDone(); formats->Next())
        {
            names.emplace_back(formats->GetValue());
        }
        return names;
    };
    // Both targets offer "text", but it is listed once. When right goes, "file" goes with it,
    // while "text" stays because left still offers it.
    EXPECT_EQ(types(), (std::vector<std::string>{"file", "text"}));
    right.RemoveDropTarget(&second);
    EXPECT_EQ(types(), (std::vector<std::string>{"text"}));
    left.RemoveDropTarget(&first);
    EXPECT_EQ(Forwarder(), nullptr);
}

TEST_F(LightDragDropForwarders, AWidgetRemovedDuringTheDragIsNeverCalledAgain)
{
    CHookedDropTarget first("left", &trace, {"text"});
    CFakeDropTarget second("right", &trace, {"text"});
    right.AddDropTarget(&second);
    auto* rebuilt = new CTestLightWidget("rebuilt");
    rebuilt->Place(10, 10, 50, 50);
    rebuilt->AddDropTarget(&first);
    // The 1 hands the widget to root. RemoveChild then returns nonzero to give it back to the
    // caller, which is why the hook deletes it.
    root.AddChild(rebuilt, 1, nullptr);
    first.afterOver = [this, rebuilt]
    {
        if (root.RemoveChild(rebuilt) != 0)
        {
            delete rebuilt;
        }
    };

    Forwarder()->DragEnter(nullptr, At(20, 20), 1);
    // The enter above runs no hook; this over does, and deletes the widget while the forwarder is
    // still delivering to it.
    Forwarder()->DragOver(nullptr, At(22, 20), 1);
    // Moving on to right must not send a leave to the deleted widget, so the expected trace has no
    // "left: leave".
    Forwarder()->DragOver(nullptr, At(110, 20), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: enter", "left: over", "right: enter"}));
    // Ends the drag before the target it is over is unregistered and destroyed.
    Forwarder()->Drop(nullptr, At(110, 20), 1);
    right.RemoveDropTarget(&second);
}

TEST_F(LightDragDropForwarders, ADropThatEndsTheLastRegistrationEndsTheDragSafely)
{
    for (const Teardown& teardown : Teardowns())
    {
        CHookedDropTarget target("left", &trace, {"text"});
        left.AddDropTarget(&target);
        target.afterDrop = [this, &teardown] { teardown.run(*this); };
        // Taken before the drop, since the hook may destroy the adapter. After Drop returns, the
        // pointer may dangle and is not used again.
        CLightWidgetAdapterDropTarget* const forwarder = Forwarder();
        ASSERT_NE(forwarder, nullptr);
        forwarder->DragEnter(nullptr, At(20, 20), 1);
        EXPECT_EQ(forwarder->Drop(nullptr, At(21, 20), 1), 1) << teardown.name;
        EXPECT_EQ(Take(), (std::vector<std::string>{"left: enter", "left: drop"})) << teardown.name;
        // The null check comes first because Forwarder goes through the adapter.
        EXPECT_TRUE(adapter == nullptr || Forwarder() == nullptr) << teardown.name;
        // In both cases left still has the target registered, and the target dies at the end of
        // this round. It is removed before Restore so that the next round starts with no
        // registration.
        left.RemoveDropTarget(&target);
        Restore();
    }
}

TEST_F(LightDragDropForwarders, AnEndDragThatEndsTheLastRegistrationIsSafe)
{
    for (const Teardown& teardown : Teardowns())
    {
        CHookedDragSource source("left", &trace);
        left.AddDragSource(&source);
        // The hook runs inside the forwarder's own EndDrag, so the forwarder may be gone before
        // that call returns.
        source.afterEnd = [this, &teardown] { teardown.run(*this); };
        CLightWidgetAdapterDragSource* const forwarder = adapter->GetInputManager().GetDragSource();
        ASSERT_NE(forwarder, nullptr);
        EXPECT_EQ(forwarder->BeginDrag({20, 20}, At(20, 20)), 1);
        forwarder->EndDrag(2);
        EXPECT_EQ(Take(), (std::vector<std::string>{"left: begin", "left: end"})) << teardown.name;
        EXPECT_TRUE(adapter == nullptr || adapter->GetInputManager().GetDragSource() == nullptr)
            << teardown.name;
        // The source is local to the round, so left must let go of it before Restore puts left
        // back under an adapter.
        left.RemoveDragSource(&source);
        Restore();
    }
}

TEST_F(LightDragDropForwarders, TheDragForwarderStartsTheSourceUnderTheStartPoint)
{
    CFakeDragSource source("right", &trace);
    CFakeDragSource refusing("left", &trace);
    refusing.accepts = false;
    right.AddDragSource(&source);
    left.AddDragSource(&refusing);
    CLightWidgetAdapterDragSource* const forwarder = adapter->GetInputManager().GetDragSource();
    ASSERT_NE(forwarder, nullptr);
    // Left has a source, but it refuses, so no drag starts: the operation is 0, the image origin
    // is the default, and EndDrag finds nothing to call.
    EXPECT_FALSE(forwarder->IsDragSourceAt({20, 20}));
    EXPECT_EQ(forwarder->BeginDrag({20, 20}, At(25, 20)), 0);
    EXPECT_EQ(forwarder->GetDragImageOrigin(), Core::C2DPoint());
    forwarder->EndDrag(0);
    EXPECT_TRUE(Take().empty());

    EXPECT_EQ(forwarder->BeginDrag({110, 20}, At(115, 25)), 1);
    // The source gets the event's point, not the start point: (115, 25) less right's corner (100,
    // 10) is (15, 15).
    EXPECT_EQ(source.start, Core::C2DPoint(15, 15));
    // The image origin is given in the root's coordinates; (101, 12) is (1, 2) within right.
    EXPECT_EQ(forwarder->GetDragImageOrigin(), Core::C2DPoint(101, 12));
    // Right leaves in the middle of its drag. The refusing source on left keeps a registration in
    // the tree, so the forwarder pointer stays valid for the calls below.
    root.RemoveChild(&right);
    forwarder->EndDrag(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"right: begin"})) << "a source that left is not ended";
    EXPECT_EQ(forwarder->GetDragImage(), nullptr);
    left.RemoveDragSource(&refusing);
    EXPECT_EQ(adapter->GetInputManager().GetDragSource(), nullptr);
    // Right is out of the tree but still holds the source, a local that is destroyed before the
    // fixture's widgets.
    right.RemoveDragSource(&source);
}
} // namespace
} // namespace Orvik::GUI
