/*
 * Checks how the default window procedure erases and prints. The print tests send WM_PRINT to a
 * small window tree and read from the spy which windows got which messages, and how deeply nested.
 * The spy is cleared after the tree is built and before each counted case, since earlier messages
 * would spoil the counts.
 */
#include "windowing/core/MessageQueue.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/LayerTestFixture.h"

#include <cstdint>

namespace wl::testing
{
namespace
{
using DefaultProcedure = LayerTest;

TEST_F(DefaultProcedure, EraseBackgroundAnswersWhetherTheClassHasABrush)
{
    WNDCLASSEX brushed;
    brushed.lpfnWndProc = &TestWindows::Procedure;
    brushed.lpszClassName = "Brushed";
    // A small integer in place of a brush handle means a system colour index plus one, so there is
    // no brush to delete.
    brushed.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{6});
    ASSERT_NE(RegisterClassEx(&brushed), 0);
    const HWND withBrush =
        CreateWindowEx(0, "Brushed", "B", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const HWND withoutBrush = Create("N");
    EXPECT_EQ(SendMessage(withBrush, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessage(withoutBrush, WM_ERASEBKGND, 0, 0), 0);
}

class PrintTest : public LayerTest
{
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        parent = Create("P", WS_VISIBLE);
        Create("A", WS_CHILD | WS_VISIBLE, parent);
        const HWND b = Create("B", WS_CHILD | WS_VISIBLE, parent);
        Create("B1", WS_CHILD | WS_VISIBLE, b);
        // Lacks WS_VISIBLE, so printing the children must pass it over.
        Create("Hidden", WS_CHILD, parent);
        spy.Clear();
    }

    HWND parent = nullptr;
};

headless::SpyExpectation Printed(const char* window, UINT message, int depth, LPARAM options)
{
    headless::SpyExpectation expectation;
    expectation.window = window;
    expectation.message = message;
    expectation.depth = depth;
    // An erase message does not carry the print options, so its lParam is left unchecked.
    if (message != WM_ERASEBKGND)
    {
        expectation.lParam = options;
    }
    return expectation;
}

TEST_F(PrintTest, PrintErasesPrintsTheClientThenTheVisibleChildrenBottomUp)
{
    constexpr LPARAM options = PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN;
    constexpr WPARAM dc = 0x1234;
    SendMessage(parent, WM_PRINT, dc, options);
    auto erase = Printed("P", WM_ERASEBKGND, 2, options);
    erase.wParam = dc;
    // The WM_PRINT sent by the test is depth 1. What P sends in answer is depth 2, what A and B
    // send is 3, and B1 prints its client at 4. A comes before B because B was created later and
    // lies above it.
    EXPECT_TRUE(InOrder({erase, Printed("P", WM_PRINTCLIENT, 2, options), Printed("A", WM_PRINT, 2, options),
                         Printed("A", WM_ERASEBKGND, 3, options), Printed("A", WM_PRINTCLIENT, 3, options),
                         Printed("B", WM_PRINT, 2, options), Printed("B", WM_PRINTCLIENT, 3, options),
                         Printed("B1", WM_PRINT, 3, options), Printed("B1", WM_PRINTCLIENT, 4, options)}));
    EXPECT_EQ(spy.Count("Hidden", WM_PRINT), 0);
}

TEST_F(PrintTest, TheOptionsChooseWhatIsPrinted)
{
    // The last case adds the visibility check to a visible window, which must change nothing
    // compared with the first.
    const struct
    {
        LPARAM options;
        int erase;
        int client;
        int children;
    } cases[] = {
        {PRF_CLIENT, 0, 1, 0},
        {PRF_ERASEBKGND, 1, 0, 0},
        {PRF_CHILDREN, 0, 0, 1},
        {PRF_CHECKVISIBLE | PRF_CLIENT, 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        spy.Clear();
        SendMessage(parent, WM_PRINT, 0, c.options);
        EXPECT_EQ(spy.Count("P", WM_ERASEBKGND), c.erase) << c.options;
        EXPECT_EQ(spy.Count("P", WM_PRINTCLIENT), c.client) << c.options;
        EXPECT_EQ(spy.Count("A", WM_PRINT), c.children) << c.options;
        // B1 can only be reached through B, so this count shows that the options are passed down
        // the tree.
        EXPECT_EQ(spy.Count("B1", WM_PRINT), c.children) << c.options;
    }

    ShowWindow(parent, SW_HIDE);
    for (const LPARAM options : {PRF_CHECKVISIBLE | PRF_CLIENT | PRF_CHILDREN, PRF_CLIENT | PRF_CHILDREN})
    {
        spy.Clear();
        SendMessage(parent, WM_PRINT, 0, options);
        // With the visibility check a hidden parent prints nothing, its children included. Without
        // it, A still prints, as its own visible style is set.
        const int printed = (options & PRF_CHECKVISIBLE) != 0 ? 0 : 1;
        EXPECT_EQ(spy.Count("P", WM_PRINTCLIENT), printed) << "a hidden window prints only when asked to";
        EXPECT_EQ(spy.Count("A", WM_PRINT), printed);
    }
}
} // namespace
} // namespace wl::testing
