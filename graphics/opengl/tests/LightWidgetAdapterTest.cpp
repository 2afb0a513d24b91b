/*
 * Checks the drawing of a light-widget tree into an image and the adapter that hosts such a tree
 * in a window. The image tests read single pixels; the adapter tests run on the headless fixture,
 * so they cover size, state, hit testing, focus, ownership and event delivery without any OpenGL
 * rendering. Most share one small tree, whose widgets write the calls they get into a common trace
 * that the tests clear before the step they examine.
 */
#include "graphics/opengl/CGLLightWidgetAdapter.h"
#include "graphics/opengl/CGraphicsImage.h"
#include "graphics/opengl/tests/HeadlessViewTest.h"
#include "gui/CFrameWindow.h"
#include "gui/CLightWidgetAdapterDropTarget.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "gui/tests/LightWidgetTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI::OpenGL
{
namespace
{
using GUI::Testing::CTestLightWidget;
using Testing::HeadlessViewTest;

// A transparent 100 x 80 root holding a red child at (10, 10, 20, 20).
struct CRedTree
{
    // Nothing here deletes the widgets: a test gives the root to an adapter that owns it or to a
    // unique_ptr. That owner is declared after the tree, so the widgets go while the trace they
    // point to still exists.
    CRedTree()
    {
        root->Place(0, 0, 100, 80);
        root->graphics.alpha = 0.0;
        red->Place(10, 10, 20, 20);
        red->graphics.red = 1.0;
        root->AddChild(red, 1, nullptr);
    }

    CTestLightWidget* root = new CTestLightWidget("root", &trace);
    CTestLightWidget* red = new CTestLightWidget("red", &trace);
    std::vector<std::string> trace;
};

// Notes its own deletion.
class CDeletionWidget : public CTestLightWidget
{
public:
    CDeletionWidget(bool& deleted) : CTestLightWidget("noted"), m_deleted(deleted) {}
    ~CDeletionWidget() override { m_deleted = true; }

private:
    bool& m_deleted;
};

// A drop target that deletes the adapter from its Drop.
class CDeletingDropTarget : public GUI::Testing::CFakeDropTarget
{
public:
    CDeletingDropTarget(std::vector<std::string>* trace, std::unique_ptr<CGLLightWidgetAdapter>& adapter)
        : CFakeDropTarget("red", trace, {"text"}), m_adapter(adapter)
    {
    }
    int Drop(System::IClipboard* data, const IMouseEvent& event, int allowed) override
    {
        const int result = CFakeDropTarget::Drop(data, event, allowed);
        // Deletes the adapter while its own forwarder is still delivering the drop. The result is
        // already in a local, and this target belongs to the test, so returning from here touches
        // nothing of the adapter.
        m_adapter.reset();
        return result;
    }

private:
    std::unique_ptr<CGLLightWidgetAdapter>& m_adapter;
};

wl::LRESULT HitTestAt(wl::HWND window, int x, int y)
{
    // The message carries screen coordinates, y in the upper and x in the lower 16 bits: (15, 20)
    // on the screen becomes 0x0014000F. The masks keep a negative coordinate from spilling into
    // the other half.
    wl::POINT screen{x, y};
    wl::ClientToScreen(window, &screen);
    return wl::SendMessage(window, wl::WM_NCHITTEST, 0,
                           static_cast<wl::LPARAM>((static_cast<std::uint32_t>(screen.y & 0xFFFF) << 16) |
                                                   static_cast<std::uint32_t>(screen.x & 0xFFFF)));
}

TEST(GraphicsImageTest, TheTreeLandsOnItsDevicePixelsAtScalesOneAndTwo)
{
    CRedTree tree;
    const std::unique_ptr<ILightWidget> owner(tree.root);
    for (const int scale : {1, 2})
    {
        CGraphicsImage image;
        ASSERT_TRUE(image.Draw(tree.root->GetRecursiveGraphics(), {100 * scale, 80 * scale}, scale, scale));
        // The red child covers device pixels 10 to 29 at scale 1 and 20 to 59 at scale 2. Its
        // first and last pixels must be full red and their outer neighbours clear, so an edge off
        // by one or blurred fails.
        const int first = 10 * scale;
        const int last = 30 * scale - 1;
        for (const int at : {first, last})
        {
            EXPECT_EQ(image.GetPixel(at, at), 0xFFFF0000u) << "scale " << scale << " at " << at;
        }
        EXPECT_EQ(image.GetPixel(first - 1, first), 0u) << "scale " << scale;
        EXPECT_EQ(image.GetPixel(first, last + 1), 0u) << "scale " << scale;
        EXPECT_EQ(image.GetPixel(50 * scale, 50 * scale), 0u) << "the transparent root stays clear";
    }
}

TEST(GraphicsImageTest, AnEmptySizeGivesNoImageAndARedrawStartsClear)
{
    CRedTree tree;
    const std::unique_ptr<ILightWidget> owner(tree.root);
    CGraphicsImage image;
    EXPECT_FALSE(image.Draw(tree.root->GetRecursiveGraphics(), {0, 80}, 1.0, 1.0));
    EXPECT_EQ(image.GetPixels(), nullptr);
    ASSERT_TRUE(image.Draw(tree.root->GetRecursiveGraphics(), {100, 80}, 1.0, 1.0));
    // The point (15, 15) was red in the drawing before and lies outside the child now, so it shows
    // whether the old pixels were cleared.
    tree.red->SetPosition({40, 40});
    ASSERT_TRUE(image.Draw(tree.root->GetRecursiveGraphics(), {100, 80}, 1.0, 1.0));
    EXPECT_EQ(image.GetPixel(15, 15), 0u) << "nothing left of the last drawing";
    EXPECT_EQ(image.GetPixel(45, 45), 0xFFFF0000u);
}

class GLLightWidgetAdapterTest : public HeadlessViewTest
{
};

TEST_F(GLLightWidgetAdapterTest, SizeAndEnabledStateFollowInBothDirections)
{
    CRedTree tree;
    tree.root->Place(0, 0, 300, 200);
    CGLLightWidgetAdapter adapter(tree.root, true);
    EXPECT_EQ(adapter.GetSize(), Core::C2DSize(300, 200));
    ASSERT_TRUE(adapter.CreateInWidget(host));
    // The change starts at the light widget and must reach the native window; the SetSize on the
    // adapter below goes the other way. At 96 DPI the sizes are equal to pixels, so they compare
    // directly.
    tree.root->SetSize({250, 150});
    wl::RECT client{};
    wl::GetClientRect(adapter.GetNativeHandle(), &client);
    EXPECT_EQ(client.right, 250);
    EXPECT_EQ(client.bottom, 150);
    adapter.SetSize({120, 90});
    EXPECT_EQ(tree.root->GetGraphics().GetSize(), Core::C2DSize(120, 90));
    tree.root->SetEnabled(false);
    EXPECT_FALSE(adapter.IsEnabled());
    adapter.SetEnabled(true);
    EXPECT_TRUE(tree.root->IsEnabled());
}

TEST_F(GLLightWidgetAdapterTest, AnAdapterCreatedInAWindowIsItsContent)
{
    CRedTree tree;
    tree.root->Place(0, 0, 300, 200);
    CGLLightWidgetAdapter adapter(tree.root, true);
    CFrameWindow frame;
    ASSERT_TRUE(frame.CreateNativeWindow(nullptr));
    ASSERT_TRUE(adapter.CreateInWindow(&frame));
    EXPECT_EQ(frame.GetContentWidget(), &adapter);
    frame.SetSize({220, 140});
    EXPECT_EQ(tree.root->GetGraphics().GetSize(), Core::C2DSize(220, 140));
    frame.DestroySystemObject();
}

TEST_F(GLLightWidgetAdapterTest, PointsWithoutALightWidgetFallThrough)
{
    CRedTree tree;
    CGLLightWidgetAdapter adapter(tree.root, true);
    ASSERT_TRUE(adapter.CreateInWidget(host));
    const wl::HWND window = adapter.GetNativeHandle();
    EXPECT_NE(HitTestAt(window, 15, 15), wl::HTTRANSPARENT) << "the red child takes the mouse";
    EXPECT_EQ(HitTestAt(window, 50, 50), wl::HTTRANSPARENT) << "the transparent root does not";
    // The child is switched off by itself, so that the adapter's call is left to act on the root.
    // With neither taking the mouse, the point that hit before falls through.
    tree.red->SetMouseSensitive(false);
    adapter.SetMouseSensitive(false);
    EXPECT_FALSE(tree.root->IsMouseSensitive()) << "passed on to the light widget";
    EXPECT_EQ(HitTestAt(window, 15, 15), wl::HTTRANSPARENT);
}

TEST_F(GLLightWidgetAdapterTest, DestroyingTheWindowClearsTheLightWidgetFocus)
{
    CRedTree tree;
    CGLLightWidgetAdapter adapter(tree.root, true);
    ASSERT_TRUE(adapter.CreateInWidget(host));
    tree.red->SetFocus(true);
    ASSERT_EQ(adapter.GetLightWidget()->GetInputManager()->GetFocusedWidget(), tree.red);
    // Forgets the calls made while the focus was set, so that the kill focus found below comes
    // from destroying the window.
    tree.trace.clear();
    adapter.DestroySystemObject();
    EXPECT_EQ(adapter.GetLightWidget()->GetInputManager()->GetFocusedWidget(), nullptr);
    EXPECT_NE(std::find(tree.trace.begin(), tree.trace.end(), "red: kill focus"), tree.trace.end());
}

TEST_F(GLLightWidgetAdapterTest, AnOwnedLightWidgetGoesWithTheAdapterAndAnOtherOneSurvivesDetached)
{
    bool deleted = false;
    auto adapter = std::make_unique<CGLLightWidgetAdapter>(new CDeletionWidget(deleted), true);
    ASSERT_TRUE(adapter->CreateInWidget(host));
    adapter.reset();
    EXPECT_TRUE(deleted);

    // Lives on the stack, so the adapter is created without ownership; deleting it there would be
    // an error. Afterwards it must hold no pointer to the parent or input manager that went with
    // the adapter.
    CTestLightWidget kept("kept");
    adapter = std::make_unique<CGLLightWidgetAdapter>(&kept, false);
    ASSERT_TRUE(adapter->CreateInWidget(host));
    // Taken before the reset, since the adapter cannot be asked for its handle afterwards.
    const wl::HWND window = adapter->GetNativeHandle();
    adapter.reset();
    EXPECT_FALSE(wl::IsWindow(window)) << "the adapter's window goes with it";
    EXPECT_EQ(kept.GetParent(), nullptr);
    EXPECT_EQ(kept.GetInputManager(), nullptr);
}

// The routing and the forwarders are the light-widget adapter's: a click or
// a drop whose handler deletes the adapter ends there.
TEST_F(GLLightWidgetAdapterTest, AHandlerThatDeletesTheAdapterEndsTheDelivery)
{
    CRedTree tree;
    const std::unique_ptr<ILightWidget> owner(tree.root);
    auto adapter = std::make_unique<CGLLightWidgetAdapter>(tree.root, false);
    ASSERT_TRUE(adapter->CreateInWidget(host));
    tree.red->hook = [&adapter](const std::string& call)
    {
        if (call == "left click")
        {
            adapter.reset();
        }
    };
    // This reference belongs to the adapter and dangles once the click has deleted it, so nothing
    // uses it after the button is released.
    IMouseTarget& mouse = adapter->GetMouseTarget();
    mouse.OnLeftButtonDown(CDragDropMouseEvent(1, {15, 15}));
    mouse.OnLeftButtonUp(CDragDropMouseEvent(0, {15, 15}));
    EXPECT_EQ(adapter, nullptr);
    // The second half deletes its adapter from the drop, so the click hook must not interfere.
    tree.red->hook = nullptr;

    adapter = std::make_unique<CGLLightWidgetAdapter>(tree.root, false);
    ASSERT_TRUE(adapter->CreateInWidget(host));
    CDeletingDropTarget target(&tree.trace, adapter);
    tree.red->AddDropTarget(&target);
    // The cast to a reference throws when the manager is of another type, which fails the test at
    // once.
    auto& manager = dynamic_cast<CLightWidgetAdapter::CInputManager&>(*tree.root->GetInputManager());
    CLightWidgetAdapterDropTarget* const forwarder = manager.GetDropTarget();
    ASSERT_NE(forwarder, nullptr);
    tree.trace.clear();
    forwarder->DragEnter(nullptr, CDragDropMouseEvent(0, {15, 15}), 1);
    EXPECT_EQ(forwarder->Drop(nullptr, CDragDropMouseEvent(0, {15, 15}), 1), 1);
    EXPECT_EQ(adapter, nullptr);
    // The exact list also shows that no further call, such as a leave, reaches the target after
    // the adapter is gone.
    EXPECT_EQ(tree.trace, (std::vector<std::string>{"red: enter", "red: drop"}));
    // The target leaves scope before the tree does, so the red widget must let go of it first.
    tree.red->RemoveDropTarget(&target);
}
} // namespace
} // namespace Orvik::GUI::OpenGL
