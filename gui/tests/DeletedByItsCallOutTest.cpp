/*
 * Lets widgets and windows delete themselves from inside a timer, a queued command, a reflected
 * notification or an enable event, and checks that the running message copes. Each test keeps the
 * native handle and a local pointer, starts the call-out, and lets its command delete the object
 * and null the pointer. A null pointer afterwards proves that the command ran, and the saved
 * handle shows that the native window went too. Widgets live inside a top-level window that the
 * fixture creates and destroys.
 */
#include "gui/CFrameWindow.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetAdapter.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/LightWidgetTestSupport.h"
#include "gui/tests/WindowTestObjects.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"

#include <functional>
#include <memory>

namespace Orvik::GUI
{
namespace
{
using Testing::CFunctionCommand;
using Testing::CTestContent;
using Testing::CTestLightWidget;

// A widget or a window whose own call-out deletes it: the message that ran
// the call-out touches nothing of it afterwards (AddressSanitizer would tell)
// and its window is gone.
class DeletedByItsCallOut : public Testing::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_top = CreateTopLevel(100, 100, 300, 200);
        m_host = CWidgetAdapter::GetOrCreate(m_top);
    }

    void TearDown() override
    {
        // The window is destroyed only if it still exists, and before the base class takes down
        // its own state.
        if (wl::IsWindow(m_top) != 0)
        {
            wl::DestroyWindow(m_top);
        }
        GuiTest::TearDown();
    }

    wl::HWND m_top = nullptr;
    IWidget* m_host = nullptr;
};

struct CKind
{
    const char* name;
    // A factory is used because every round destroys its widget, so each combination needs a fresh
    // one.
    std::function<CWidget*()> make;
};

std::vector<CKind> Kinds()
{
    return {
        {"widget", [] { return new CTestContent; }},
        {"light-widget adapter",
         []
         {
             auto* const root = new CTestLightWidget("root");
             root->SetSize({100, 50});
             return new CLightWidgetAdapter(root, true);
         }},
    };
}

// How the call-out that deletes the widget is started, and the message
// that runs it.
struct CCallOut
{
    const char* name;
    std::function<void(CWidget& widget, Core::ICommand& deleteIt)> start;
};

TEST_F(DeletedByItsCallOut, AWidgetItsOwnTimerOrInvokerCommandDeletes)
{
    const CCallOut callOuts[] = {
        {"timer",
         [](CWidget& widget, Core::ICommand& deleteIt)
         {
             widget.GetTimerProvider().StartTimer(50, &deleteIt);
             // The clock is moved to 60, past the interval of 50, so the timer is due without any
             // real waiting.
             wl::headless::AdvanceClock(60);
         }},
        {"invoker",
         [](CWidget& widget, Core::ICommand& deleteIt) {
             // The command that deletes is a local of the test. A separate heap command that
             // forwards to it is queued instead.
             widget.GetThreadInvoker().InvokeAsync(new CFunctionCommand([&deleteIt] { deleteIt.Execute(); }),
                                                   true);
         }},
    };
    for (const CKind& kind : Kinds())
    {
        for (const CCallOut& callOut : callOuts)
        {
            SCOPED_TRACE(std::string(kind.name) + ", " + callOut.name);
            CWidget* widget = kind.make();
            widget->SetSize({100, 50});
            ASSERT_TRUE(widget->CreateInWidget(m_host));
            // The handle is read now because the widget cannot be asked once it has been deleted.
            const wl::HWND window = widget->GetNativeHandle();
            CFunctionCommand deleteIt(
                [&widget]
                {
                    delete widget;
                    widget = nullptr;
                });
            callOut.start(*widget, deleteIt);
            wl::headless::Pump();
            EXPECT_EQ(widget, nullptr);
            EXPECT_EQ(wl::IsWindow(window), 0);
        }
    }
}

// A control's reflected notification deletes the widget that reflected it.
TEST_F(DeletedByItsCallOut, AWidgetTheControlItReflectsANotificationToDeletes)
{
    // The two messages name their control differently. A command carries its handle in lParam, a
    // notification carries a pointer to a header whose hwndFrom holds it.
    for (const wl::UINT message : {wl::WM_COMMAND, wl::WM_NOTIFY})
    {
        SCOPED_TRACE(message);
        CWidget* parent = new CTestContent;
        parent->SetSize({100, 50});
        ASSERT_TRUE(parent->CreateInWidget(m_host));
        // The control belongs to the test's own window class, so the procedure set below receives
        // what the parent reflects to it.
        const wl::HWND control =
            wl::CreateWindowEx(0, kClass, "control", wl::WS_CHILD | wl::WS_VISIBLE, 0, 0, 20, 20,
                               parent->GetNativeHandle(), nullptr, nullptr, nullptr);
        SetProcedure(
            [&parent, control](wl::HWND hwnd, wl::UINT seen, wl::WPARAM wParam, wl::LPARAM lParam)
            {
                // Only a reflected message to the control triggers the deletion. The null check
                // prevents a second deletion if another one arrives later.
                if (hwnd == control && seen >= CWidgetBase::kReflectBase && parent != nullptr)
                {
                    // Deleting the parent also destroys the control, its child window, while the
                    // control's procedure is still running. It returns at once without using the
                    // handle again.
                    delete parent;
                    parent = nullptr;
                    return wl::LRESULT{0};
                }
                return wl::DefWindowProc(hwnd, seen, wParam, lParam);
            });
        wl::NMHDR header;
        header.hwndFrom = control;
        // Sending is synchronous, so the parent has already been deleted when the call returns and
        // no pump is needed.
        wl::SendMessage(parent->GetNativeHandle(), message, 0,
                        message == wl::WM_NOTIFY ? reinterpret_cast<wl::LPARAM>(&header)
                                                 : reinterpret_cast<wl::LPARAM>(control));
        EXPECT_EQ(parent, nullptr);
        EXPECT_EQ(wl::IsWindow(control), 0);
        // The procedure refers to a local of this round, so it is removed before that local goes
        // out of scope.
        SetProcedure(nullptr);
    }
}

TEST_F(DeletedByItsCallOut, AWindowItsOwnTimerOrInvokerCommandDeletes)
{
    for (const bool timer : {true, false})
    {
        SCOPED_TRACE(timer ? "timer" : "invoker");
        CFrameWindow* window = new CFrameWindow;
        ASSERT_TRUE(window->CreateNativeWindow(nullptr));
        // As with widgets, the handle is saved first, since it is the only way left to ask about
        // the window after its deletion.
        const wl::HWND handle = window->GetNativeHandle();
        CFunctionCommand deleteIt(
            [&window]
            {
                delete window;
                window = nullptr;
            });
        if (timer)
        {
            window->GetTimerProvider().StartTimer(50, &deleteIt);
            wl::headless::AdvanceClock(60);
        }
        else
        {
            window->GetThreadInvoker().InvokeAsync(new CFunctionCommand([&deleteIt] { deleteIt.Execute(); }),
                                                   true);
        }
        // The timer or the queued command runs here, inside the dispatch of a message for the
        // window it deletes.
        wl::headless::Pump();
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(wl::IsWindow(handle), 0);
    }
}
// Closing a modal window that hides on close enables its owner again; a
// listener of the owner's enabling deletes the closing window.
TEST_F(DeletedByItsCallOut, AWindowThatHidesOnCloseDeletedWhenItsOwnerIsEnabled)
{
    CFrameWindow owner;
    ASSERT_TRUE(owner.CreateNativeWindow(nullptr));
    auto* window = new CFrameWindow;
    ASSERT_TRUE(window->CreateNativeWindow(owner.GetNativeHandle()));
    window->SetHideOnClose(true);
    window->SetModal(true);
    const wl::HWND handle = window->GetNativeHandle();
    CFunctionCommand deleteIt(
        [&window]
        {
            delete window;
            window = nullptr;
        });
    // The listener is added only after SetModal, so a change which that call makes to the owner
    // cannot delete the window too early.
    owner.GetEnableChangedEvent().AddListener(&deleteIt);
    // The close is handled within this call: it enables the owner, the owner's event runs the
    // command, and control returns to a close handler whose window no longer exists.
    wl::SendMessage(handle, wl::WM_CLOSE, 0, 0);
    // The command is destroyed before the owner, as it was declared later, so the owner's event
    // must not keep a pointer to it.
    owner.GetEnableChangedEvent().RemoveAllOf(&deleteIt);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(wl::IsWindow(handle), 0);
    // The owner has to end up enabled although the window was deleted partway through closing.
    EXPECT_TRUE(owner.IsEnabled());
}
} // namespace
} // namespace Orvik::GUI
