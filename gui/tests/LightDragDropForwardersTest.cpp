#include "gui/CLightWidgetAdapter.h"
#include "gui/CLightWidgetAdapterDragSource.h"
#include "gui/CLightWidgetAdapterDropTarget.h"
#include "gui/CWidgetAdapter.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <functional>
#include <memory>

namespace Orvik::GUI
{
namespace
{
using Testing::CFakeDragSource;
using Testing::CFakeDropTarget;
using Testing::CTestLightWidget;

// A drop target that runs a hook after each DragOver.
class CHookedDropTarget : public CFakeDropTarget
{
public:
    using CFakeDropTarget::CFakeDropTarget;
    int DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed) override
    {
        const int result = CFakeDropTarget::DragOver(data, event, allowed);
        if (afterOver)
        {
            afterOver();
        }
        return result;
    }
    std::function<void()> afterOver;
};

class LightDragDropForwarders : public Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_top = CreateTopLevel(100, 100, 300, 200);
        root.SetSize({300, 200});
        adapter = std::make_unique<CLightWidgetAdapter>(&root, false);
        ASSERT_TRUE(adapter->CreateInWidget(CWidgetAdapter::GetOrCreate(m_top)));
        left.Place(10, 10, 50, 50);
        right.Place(100, 10, 50, 50);
        root.AddChild(&left, 0, nullptr);
        root.AddChild(&right, 0, nullptr);
    }

    void TearDown() override
    {
        root.RemoveAllChildren();
        adapter.reset();
        GuiTest::TearDown();
    }

    CLightWidgetAdapterDropTarget* Forwarder() { return adapter->GetInputManager().GetDropTarget(); }
    static CDragDropMouseEvent At(int x, int y) { return CDragDropMouseEvent(0, {x, y}); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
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
    EXPECT_EQ(first.last, Core::C2DPoint(10, 10)) << "positions are the widget's own";
    Forwarder()->DragOver(nullptr, At(110, 20), 1);
    Forwarder()->DragOver(nullptr, At(20, 20), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: enter", "left: leave", "right: enter", "right: leave",
                                                "left: enter"}));

    left.SetVisible(false);
    Forwarder()->DragOver(nullptr, At(20, 20), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: over"})) << "the same point reuses the search";
    left.SetVisible(true);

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
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
            Forwarder()->CreateFormatsIterator());
        for (formats->Reset(); !formats->IsDone(); formats->Next())
        {
            names.emplace_back(formats->GetValue());
        }
        return names;
    };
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
    root.AddChild(rebuilt, 1, nullptr);
    first.afterOver = [this, rebuilt]
    {
        if (root.RemoveChild(rebuilt) != 0)
        {
            delete rebuilt;
        }
    };

    Forwarder()->DragEnter(nullptr, At(20, 20), 1);
    Forwarder()->DragOver(nullptr, At(22, 20), 1);
    Forwarder()->DragOver(nullptr, At(110, 20), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left: enter", "left: over", "right: enter"}));
    Forwarder()->Drop(nullptr, At(110, 20), 1);
    right.RemoveDropTarget(&second);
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
    EXPECT_FALSE(forwarder->IsDragSourceAt({20, 20}));
    EXPECT_EQ(forwarder->BeginDrag({20, 20}, At(25, 20)), 0);
    EXPECT_EQ(forwarder->GetDragImageOrigin(), Core::C2DPoint());
    forwarder->EndDrag(0);
    EXPECT_TRUE(Take().empty());

    EXPECT_EQ(forwarder->BeginDrag({110, 20}, At(115, 25)), 1);
    EXPECT_EQ(source.start, Core::C2DPoint(15, 15));
    EXPECT_EQ(forwarder->GetDragImageOrigin(), Core::C2DPoint(101, 12));
    root.RemoveChild(&right);
    forwarder->EndDrag(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"right: begin"})) << "a source that left is not ended";
    EXPECT_EQ(forwarder->GetDragImage(), nullptr);
    left.RemoveDragSource(&refusing);
    EXPECT_EQ(adapter->GetInputManager().GetDragSource(), nullptr);
    right.RemoveDragSource(&source);
}
} // namespace
} // namespace Orvik::GUI
