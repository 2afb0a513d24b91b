/*
 * Deletes a content widget while its window, a click handler or a modal loop is still using it,
 * and checks that the window drops its pointer. A simulated click goes through the button's mouse
 * target to a stored function, and that function deletes or replaces the view holding the button.
 * Views are created after their window, because creation needs a native parent. The tests then
 * resize, pump or leave the modal loop, so that a stale pointer would be used.
 */
#include "gui/CFrameWindow.h"
#include "gui/CMouseTarget.h"
#include "gui/CWidgetAdapter.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <functional>
#include <memory>

namespace Orvik::GUI
{
namespace
{
using Testing::CTestContent;

// Runs a function on each left click.
class CClickTarget : public CMouseTarget
{
public:
    CClickTarget() : CMouseTarget(nullptr) {}
    // A copy runs: the click may delete this target.
    void OnLeftClick(const IMouseEvent&) override
    {
        const std::function<void()> call = onClick;
        call();
    }

    std::function<void()> onClick;
};

// A framework child window whose left clicks run a function.
class CClickWidget : public CTestContent
{
public:
    IMouseTarget& GetMouseTarget() override { return target; }

    CClickTarget target;
};

// A view that owns one clickable button at (10, 10, 40, 20).
class CView : public CTestContent
{
public:
    explicit CView(std::function<void()> onClick)
    {
        button.target.onClick = std::move(onClick);
        SetSize({200, 100});
        button.SetPosition({10, 10});
        button.SetSize({40, 20});
    }

    bool CreateInWidget(IWidget* parent) override
    {
        // The view's own native window has to exist first, since the button is created as its
        // child. If the first step fails, the second is skipped.
        return CTestContent::CreateInWidget(parent) && button.CreateInWidget(this);
    }

    CClickWidget button;
};

// The window forgets a content widget that goes first: nothing of the widget
// is touched afterwards (AddressSanitizer would tell).
class ContentWidgetLifetime : public Testing::GuiTest
{
protected:
    static void ClickButton(const CView& view)
    {
        // The point is relative to the button, so (5, 5) is (15, 15) in the view and well inside
        // the 40 by 20 button.
        wl::headless::MoveToClient(view.button.GetNativeHandle(), {5, 5});
        wl::headless::Click();
    }
};

TEST_F(ContentWidgetLifetime, ContentDeletedBeforeTheWindowIsForgotten)
{
    // The test deletes the content itself in both rounds. In the owned round a window that kept
    // the pointer would delete the content a second time.
    for (const bool owned : {false, true})
    {
        SCOPED_TRACE(owned ? "owned" : "not owned");
        CFrameWindow window;
        ASSERT_TRUE(window.CreateNativeWindow(nullptr));
        auto* const content = new CTestContent;
        content->SetSize({300, 200});
        ASSERT_TRUE(content->CreateInWidget(CWidgetAdapter::GetOrCreate(window.GetNativeHandle())));
        window.SetContentWidget(content, owned);
        ASSERT_EQ(window.GetContentWidget(), content);
        delete content;
        EXPECT_EQ(window.GetContentWidget(), nullptr);
        // A resize passes the new client size on to the content, so a pointer that was not cleared
        // would be used here.
        window.SetSize({400, 250});
        wl::headless::Pump();
        window.DestroySystemObject();
    }
}

TEST_F(ContentWidgetLifetime, AClickThatReplacesTheContentLeavesTheWindowWithTheNewOne)
{
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    std::unique_ptr<CView> view;
    int replacements = 0;
    // The lambda refers to replace itself, so each new view gets a copy of the same function and
    // can be replaced in turn.
    std::function<void()> replace = [&]
    {
        ++replacements;
        // The new view is built first. The assignment then deletes the old one while its button's
        // click is still running.
        view = std::make_unique<CView>(replace);
        EXPECT_TRUE(view->CreateInWindow(&window));
    };
    replace();
    for (int click = 0; click < 2; ++click)
    {
        ClickButton(*view);
        wl::headless::Pump();
    }
    // One direct call and two clicks make three.
    EXPECT_EQ(replacements, 3);
    EXPECT_EQ(window.GetContentWidget(), view.get());
    window.SetSize({250, 150});
    EXPECT_EQ(view->GetSize(), window.GetClientSize());
    view.reset();
    EXPECT_EQ(window.GetContentWidget(), nullptr);
}

// The button's click deletes the view it belongs to, the button with it,
// and the window running the modal loop, in either order.
TEST_F(ContentWidgetLifetime, AButtonThatDeletesItsViewAndItsWindowInsideTheModalLoop)
{
    for (const bool windowFirst : {false, true})
    {
        SCOPED_TRACE(windowFirst ? "window first" : "view first");
        CFrameWindow owner;
        ASSERT_TRUE(owner.CreateNativeWindow(nullptr));
        auto* window = new CFrameWindow;
        ASSERT_TRUE(window->CreateNativeWindow(owner.GetNativeHandle()));
        // The pointer is declared before the view is built so that the lambda can capture it by
        // reference and delete the finished object.
        CView* view = nullptr;
        view = new CView(
            [&]
            {
                if (windowFirst)
                {
                    delete window;
                }
                delete view;
                // The view is gone by now, and the stored function with it. Reading the captures
                // still works because the click runs its own copy, and they refer to locals of the
                // test.
                if (!windowFirst)
                {
                    delete window;
                }
                view = nullptr;
                window = nullptr;
            });
        ASSERT_TRUE(view->CreateInWindow(window));
        ClickButton(*view);
        // The click is still pending here, so it is the modal loop that dispatches it. RunModal
        // then has to return although its window was deleted underneath it.
        window->RunModal(true);
        EXPECT_EQ(window, nullptr);
        // The owner must accept input again even though the modal window no longer exists.
        EXPECT_EQ(wl::IsWindowEnabled(owner.GetNativeHandle()), 1);
    }
}
} // namespace
} // namespace Orvik::GUI
