/*
 * Checks how a scrollable pane turns the size of its content into scroll bar ranges, and how
 * wheel, keys, scroll messages and direct calls move that content. Make builds the common setup of
 * a 300 x 200 pane around larger content. Most checks then read the native scroll bar through Bar,
 * and some also measure on screen how far the content really moved. The rest cover ownership of
 * replaced content, a pane without bars and a monitor with a scale of 1.5.
 */
#include "gui/controls/CScrollablePane.h"
#include "gui/controls/tests/ControlsTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ScrollBars.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/headless/Snapshot.h"

#include <functional>
#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
using Testing::CPlainWidget;
using CPane = CScrollablePane;

class ScrollablePane : public Testing::ControlsTest
{
protected:
    // A 300 x 200 pane with a 400 x 1000 content, red at its top.
    void Make(CPane& pane, CPlainWidget& content, bool bars)
    {
        // The pane must have its native window before the content is created inside it. The
        // content is set with false, so it stays with the test.
        pane.SetPosition({10, 10});
        pane.SetSize({300, 200});
        pane.ShowVerticalScrollBar(bars);
        pane.ShowHorizontalScrollBar(bars);
        ASSERT_TRUE(pane.CreateInWidget(m_host));
        content.SetSize({400, 1000});
        pane.SetContent(&content, false);
        ASSERT_TRUE(content.CreateInWidget(&pane));
        wl::headless::Pump();
    }

    static wl::SCROLLINFO Bar(CPane& pane, int bar)
    {
        wl::SCROLLINFO info;
        info.fMask = wl::SIF_ALL;
        wl::GetScrollInfo(pane.GetNativeHandle(), bar, &info);
        return info;
    }

    // The result is in screen coordinates, so it gets smaller as the pane scrolls down.
    static int Top(CPlainWidget& content)
    {
        wl::RECT rect{};
        wl::GetWindowRect(content.GetNativeHandle(), &rect);
        return rect.top;
    }
};

TEST_F(ScrollablePane, TheRangesAreTheContentAndThePagesTheClientArea)
{
    CPlainWidget content("content", nullptr);
    CPane pane;
    Make(pane, content, true);
    const Core::C2DSize client = pane.GetClientSize();
    // Each scroll bar takes 17 pixels from the client area, which leaves 283 x 183. These are the
    // page sizes expected below.
    EXPECT_EQ(client, Core::C2DSize(300 - 17, 200 - 17));
    const wl::SCROLLINFO vertical = Bar(pane, wl::SB_VERT);
    EXPECT_EQ(vertical.nMin, 0);
    EXPECT_EQ(vertical.nMax, 1000);
    EXPECT_EQ(vertical.nPage, static_cast<wl::UINT>(client.height));
    const wl::SCROLLINFO horizontal = Bar(pane, wl::SB_HORZ);
    EXPECT_EQ(horizontal.nMax, 400);
    EXPECT_EQ(horizontal.nPage, static_cast<wl::UINT>(client.width));

    // Resizing the content alone must update the range, with no call to the pane.
    content.SetSize({400, 600});
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nMax, 600);
    pane.SetSize({300, 250});
    wl::headless::Pump();
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPage, static_cast<wl::UINT>(250 - 17));
}

// A wheel notch or an arrow key moves by the line step, while a page key moves by the client
// height of 183 whatever the step is.
TEST_F(ScrollablePane, WheelArrowsAndPageKeysScrollByTheirSteps)
{
    const std::function<void()> wheelDown = []
    {
        // One notch is 120, and a negative value turns the wheel towards the user, which scrolls
        // down.
        wl::headless::Wheel(-120);
        wl::headless::Pump();
    };
    const std::function<void()> arrowDown = [] { Press(wl::VK_DOWN); };
    const std::function<void()> pageDown = [] { Press(wl::VK_NEXT); };
    const std::function<void()> pageUp = [] { Press(wl::VK_PRIOR); };
    const struct
    {
        const char* what;
        int step;
        std::vector<std::function<void()>> gestures;
        int position;
    } cases[] = {
        {"wheel, step 1", 1, {wheelDown, wheelDown}, 2},
        {"arrow, step 1", 1, {arrowDown}, 1},
        {"page down, step 1", 1, {pageDown}, 183},
        {"wheel, step 20", 20, {wheelDown}, 20},
        {"arrow, step 20", 20, {arrowDown, arrowDown}, 40},
        {"page down, step 20", 20, {pageDown}, 183},
        {"page down and up, step 20", 20, {pageDown, pageDown, pageUp}, 183},
        {"pages to the end",
         20,
         {pageDown, pageDown, pageDown, pageDown, pageDown, pageDown, pageDown},
         1000 - 182},
    };
    // The last position is nMax - nPage + 1, as is usual for native scroll bars: 1000 - 183 + 1 =
    // 818, written as 1000 - 182 in the table. Seven pages would come to 1281 and are held at 818.
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        CPlainWidget content("content", nullptr);
        CPane pane;
        Make(pane, content, true);
        pane.SetVerticalLineStep(test.step);
        // Keys go to the window with the focus, and the wheel gesture needs the pointer over the
        // pane, so both are set up for each case.
        pane.SetFocus(true);
        wl::headless::MoveToClient(pane.GetNativeHandle(), {100, 100});
        wl::headless::Pump();
        const int top = Top(content);
        for (const std::function<void()>& gesture : test.gestures)
        {
            gesture();
        }
        EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, test.position);
        // The bar and the content have to agree: the content's top must have risen by as many
        // pixels as the position has grown.
        EXPECT_EQ(top - Top(content), test.position);
    }
}

TEST_F(ScrollablePane, ScrollBarRequestsMoveByLinesPagesAndTheThumb)
{
    CPlainWidget content("content", nullptr);
    CPane pane;
    Make(pane, content, true);
    pane.SetVerticalLineStep(20);
    const wl::HWND window = pane.GetNativeHandle();
    // The request code travels in the low word of wParam. The high word, which would hold a thumb
    // position, stays zero.
    const auto request = [&](wl::WORD code) { wl::SendMessage(window, wl::WM_VSCROLL, code, 0); };
    request(wl::SB_LINEDOWN);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, 20);
    request(wl::SB_PAGEDOWN);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, 20 + 183);
    request(wl::SB_BOTTOM);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, 1000 - 182);
    request(wl::SB_TOP);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, 0);
    // Already at the top, so a further line up must not go below 0.
    request(wl::SB_LINEUP);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, 0);
}

TEST_F(ScrollablePane, ReplacingTheContentDeletesOnlyAnOwnedOne)
{
    // Declared before the pane, so the reference held by the owned content stays valid even if the
    // pane deletes it at the end of the scope.
    bool ownedGone = false;
    class CTrackedContent : public CPlainWidget
    {
    public:
        explicit CTrackedContent(bool& gone) : CPlainWidget("owned", nullptr), m_gone(gone) {}
        ~CTrackedContent() override { m_gone = true; }

    private:
        bool& m_gone;
    };
    CPlainWidget kept("kept", nullptr);
    kept.SetSize({50, 700});
    CPane pane;
    pane.SetSize({300, 200});
    ASSERT_TRUE(pane.CreateInWidget(m_host));
    auto* const owned = new CTrackedContent(ownedGone);
    owned->SetSize({400, 1000});
    pane.SetContent(owned, true);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nMax, 1000);
    // Setting new content deletes the old one because it was handed over with true, and the range
    // follows the new height at once.
    pane.SetContent(&kept, false);
    EXPECT_TRUE(ownedGone);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nMax, 700);
    pane.SetContent(nullptr, false);
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nMax, 0);
    // The pane was told of size changes while this was its content. After the content is set to
    // null, a resize must leave the range at 0.
    kept.SetSize({50, 800});
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nMax, 0) << "no longer listening";
}

TEST_F(ScrollablePane, WithoutAVerticalBarTheWheelIsNotThePanes)
{
    CPlainWidget content("content", nullptr);
    CPane pane;
    Make(pane, content, false);
    // The pointer is over the pane just as in the wheel cases above, so the missing bar is what
    // keeps the position at 0.
    wl::headless::MoveToClient(pane.GetNativeHandle(), {100, 100});
    wl::headless::Wheel(-120);
    wl::headless::Pump();
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, 0);
}

TEST_F(ScrollablePane, AtScaleOneAndAHalfTenUnitsMoveTheContentFifteenPixels)
{
    CPlainWidget content("content", nullptr, {255, 0, 0});
    CPane pane;
    Make(pane, content, true);
    ASSERT_TRUE(wl::headless::MoveRootToMonitor(m_top, 1));
    wl::headless::Pump();
    ASSERT_DOUBLE_EQ(pane.GetScaleFactor(), 1.5);
    // A blue band across the content, 20 units below its top.
    CPlainWidget band("band", nullptr, {0, 0, 255});
    // At 20 units down the band stays visible after a scroll of 10, so it can be measured before
    // and after.
    band.SetPosition({0, 20});
    band.SetSize({400, 4});
    ASSERT_TRUE(band.CreateInWidget(&content));
    wl::headless::Pump();
    const auto isBlue = [](wl::COLORREF colour) { return colour == wl::RGB(0, 0, 255); };
    const wl::RECT before = wl::headless::Snapshot(pane.GetNativeHandle()).BoundingBox(isBlue);
    ASSERT_LT(before.top, before.bottom);
    // From 0, the step of -1 is held at 0, then 2 and 8 add up to 10; without the limit the sum
    // would be 9. The position counts units, and the pixels follow from the scale: 10 x 1.5 = 15.
    pane.ScrollVertically(-1);
    pane.ScrollVertically(2);
    pane.ScrollVertically(8);
    wl::headless::Pump();
    EXPECT_EQ(Bar(pane, wl::SB_VERT).nPos, 10);
    const wl::RECT after = wl::headless::Snapshot(pane.GetNativeHandle()).BoundingBox(isBlue);
    EXPECT_EQ(before.top - after.top, 15);
}
} // namespace
} // namespace Orvik::GUI::Widgets
