/*
 * Scrolls one content widget inside a native window with optional scroll bars. A size change of
 * the content or the window refreshes the bars' ranges, while scroll messages, wheel steps and
 * keys are turned into positions that meet in ScrollToPosition. There the bar limits the position
 * and the window contents move by the difference. Positions, steps and ranges are in logical units
 * and become device pixels only for the actual move. The native bars hold the current position;
 * the pane keeps no copy.
 */
#include "gui/controls/CScrollablePane.h"

#include "gui/DpiScaling.h"
#include "gui/IKeyEvent.h"
#include "gui/IMouseWheelEvent.h"
#include "gui/INativeEvent.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowStyles.h"
#include "gui/controls/ControlColors.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ScrollBars.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/UpdateRegion.h"

namespace Orvik::GUI::Widgets
{
namespace
{
constexpr wl::DWORD BarStyle(int bar)
{
    return bar == wl::SB_VERT ? wl::WS_VSCROLL : wl::WS_HSCROLL;
}
} // namespace

CScrollablePane::CScrollablePane()
    : m_mouse(*this, CWidget::GetMouseTarget()), m_keyboard(*this, CWidget::GetKeyboardTarget()),
      m_background(GetSystemColorOf(wl::COLOR_WINDOW), true),
      m_sizeListener(this, &CScrollablePane::UpdateScrollRanges)
{
}

CScrollablePane::~CScrollablePane()
{
    // Detaches the size listener while it still exists, as the content may live on.
    SetContent(nullptr, false);
}

void CScrollablePane::SetContent(IWidget* content, bool owned)
{
    // The old content must lose the listener before Set, which may destroy it when it was owned.
    if (IWidget* const old = m_content.Get(); old != nullptr && old != content)
    {
        Core::ICommand* listener = &m_sizeListener;
        old->GetSizeChangedEvent().RemoveListener(listener, false);
    }
    // Decided before Set replaces the pointer. Passing the same content again changes only its
    // ownership and adds no second listener.
    const bool added = content != nullptr && content != m_content.Get();
    m_content.Set(content, owned);
    if (added)
    {
        content->GetSizeChangedEvent().AddListener(&m_sizeListener);
        content->SetParent(this);
        content->SetPosition({0, 0});
    }
    UpdateScrollRanges();
}

void CScrollablePane::UpdateScrollRanges()
{
    const Core::C2DSize size = m_content.Get() != nullptr ? m_content->GetSize() : Core::C2DSize();
    if (size == m_contentSize)
    {
        return;
    }
    // Stored even without a window; CreateInWidget calls SetScrollBars later and picks it up.
    m_contentSize = size;
    SetScrollBars();
}

void CScrollablePane::SetScrollBars()
{
    if (m_window == nullptr)
    {
        return;
    }
    const Core::C2DSize client = GetClientSize();
    wl::SCROLLINFO info;
    info.fMask = wl::SIF_RANGE | wl::SIF_PAGE;
    // The bar stops at nMax - nPage + 1: content 500 high in a client area of 200 scrolls to 301
    // at most.
    info.nMax = m_contentSize.height;
    info.nPage = static_cast<wl::UINT>(std::max(client.height, 0));
    wl::SetScrollInfo(m_window, wl::SB_VERT, &info, 1);
    info.nMax = m_contentSize.width;
    info.nPage = static_cast<wl::UINT>(std::max(client.width, 0));
    wl::SetScrollInfo(m_window, wl::SB_HORZ, &info, 1);
}

void CScrollablePane::ShowHorizontalScrollBar(bool show)
{
    // Remembered for CreateInWidget, so the choice can be made before the window exists.
    m_horizontalBar = show;
    if (m_window != nullptr)
    {
        SetWindowStyleBits(m_window, wl::WS_HSCROLL, show);
    }
}

void CScrollablePane::ShowVerticalScrollBar(bool show)
{
    m_verticalBar = show;
    if (m_window != nullptr)
    {
        SetWindowStyleBits(m_window, wl::WS_VSCROLL, show);
    }
}

bool CScrollablePane::HasBar(int bar) const
{
    // Tests the window style, not whether the content is larger than the pane.
    return m_window != nullptr && HasWindowStyle(m_window, BarStyle(bar));
}

void CScrollablePane::ScrollHorizontally(int count)
{
    if (count != 0)
    {
        ScrollBarBy(wl::SB_HORZ, count * m_horizontalStep);
    }
}

void CScrollablePane::ScrollVertically(int count)
{
    if (count != 0)
    {
        ScrollBarBy(wl::SB_VERT, count * m_verticalStep);
    }
}

int CScrollablePane::GetPage(int bar)
{
    wl::SCROLLINFO info;
    info.fMask = wl::SIF_ALL;
    wl::GetScrollInfo(m_window, bar, &info);
    return static_cast<int>(info.nPage);
}

void CScrollablePane::ScrollBarBy(int bar, int delta)
{
    if (m_window == nullptr)
    {
        return;
    }
    wl::SCROLLINFO info;
    info.fMask = wl::SIF_ALL;
    wl::GetScrollInfo(m_window, bar, &info);
    ScrollToPosition(bar, info.nPos + delta);
}

void CScrollablePane::ScrollToPosition(int bar, int position)
{
    wl::SCROLLINFO info;
    info.fMask = wl::SIF_POS;
    wl::GetScrollInfo(m_window, bar, &info);
    const int old = info.nPos;
    info.nPos = position;
    wl::SetScrollInfo(m_window, bar, &info, 1);
    // The position is read back because the bar limits it. With a maximum of 301, going from 290
    // to 330 ends at 301, so the content moves by -11 logical units, upwards. At either end
    // nothing changes and no drawing happens.
    wl::GetScrollInfo(m_window, bar, &info);
    if (info.nPos == old)
    {
        return;
    }
    const int distance = LogicalToDeviceValue(m_window, old - info.nPos);
    // Null rectangles move the whole client area along with its child windows, so the content
    // widget travels too.
    wl::ScrollWindow(m_window, bar == wl::SB_HORZ ? distance : 0, bar == wl::SB_VERT ? distance : 0, nullptr,
                     nullptr);
    wl::UpdateWindow(m_window);
}

void CScrollablePane::OnScrollRequest(int bar, wl::WORD request)
{
    wl::SCROLLINFO info;
    // The full record includes the thumb's 32-bit track position; the message itself carries only
    // 16 bits of it.
    info.fMask = wl::SIF_ALL;
    wl::GetScrollInfo(m_window, bar, &info);
    const int step = bar == wl::SB_VERT ? m_verticalStep : m_horizontalStep;
    int position = info.nPos;
    // The left and right requests share their values with up and down, so these cases serve both
    // bars.
    switch (request)
    {
    case wl::SB_LINEUP:
        position -= step;
        break;
    case wl::SB_LINEDOWN:
        position += step;
        break;
    case wl::SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case wl::SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case wl::SB_THUMBTRACK:
        position = info.nTrackPos;
        break;
    case wl::SB_TOP:
        // Home and end requests move the vertical bar only; the horizontal one stays where it is.
        if (bar == wl::SB_VERT)
        {
            position = info.nMin;
        }
        break;
    case wl::SB_BOTTOM:
        if (bar == wl::SB_VERT)
        {
            // Past the last reachable position on purpose: the bar cuts it back to the last page.
            position = info.nMax;
        }
        break;
    default:
        break;
    }
    ScrollToPosition(bar, position);
}

bool CScrollablePane::CreateInWidget(IWidget* parent)
{
    // Zero switches off the size correction in PreProcessMessage for the WM_SIZE messages sent
    // during creation. The real DPI is stored once the window stands.
    m_creationDpi = 0;
    const bool created = Create(parent, true, false, 0);
    if (created)
    {
        SetWindowStyleBits(m_window, wl::WS_HSCROLL, m_horizontalBar);
        SetWindowStyleBits(m_window, wl::WS_VSCROLL, m_verticalBar);
        SetScrollBars();
    }
    m_creationDpi = GetWindowDpi(m_window);
    return created;
}

bool CScrollablePane::PreProcessMessage(INativeEvent& event, Core::INotify*& notify)
{
    if (event.GetMessage() == wl::WM_DPICHANGED_AFTERPARENT)
    {
        // Updated ahead of the base class, so a WM_SIZE sent while it handles the change is
        // converted with the new DPI.
        m_creationDpi = GetWindowDpi(m_window);
    }
    const bool proceed = CWidget::PreProcessMessage(event, notify);
    if (event.GetMessage() == wl::WM_SIZE && NeedsDpiChangeForwarding() && m_creationDpi != 0)
    {
        const Core::C2DSize device = GetWindowSize(m_window);
        // Set after the base class so that this value stands. A device width of 300 at 144 DPI
        // gives 300 * 96 / 144 = 200 logical units.
        m_size = {RoundScaled(device.width * 96.0 / m_creationDpi),
                  RoundScaled(device.height * 96.0 / m_creationDpi)};
    }
    return proceed;
}

void CScrollablePane::HandleMessage(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case wl::WM_SIZE:
        CWidget::HandleMessage(event);
        // The page sizes come from the client area, which has just changed.
        SetScrollBars();
        event.SetResult(0);
        return;
    case wl::WM_HSCROLL:
        OnScrollRequest(wl::SB_HORZ, wl::LOWORD(event.GetWParam()));
        event.SetResult(0);
        return;
    case wl::WM_VSCROLL:
        OnScrollRequest(wl::SB_VERT, wl::LOWORD(event.GetWParam()));
        event.SetResult(0);
        return;
    case wl::WM_DPICHANGED_AFTERPARENT:
        CWidget::HandleMessage(event);
        // Checked again because the base class has handled the message in between.
        if (m_window != nullptr)
        {
            wl::UpdateWindow(m_window);
        }
        return;
    default:
        break;
    }
    CWidget::HandleMessage(event);
}

void CScrollablePane::CPaneMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    if (m_pane.HasBar(wl::SB_VERT))
    {
        // Turning the wheel forward gives positive steps but must lower the position, hence the
        // sign. Without a vertical bar the base target gets the event.
        m_pane.ScrollVertically(-event.GetWheelSteps());
        return;
    }
    CMouseTarget::OnMouseWheel(event);
}

// Arrow and page keys are claimed only while the matching bar is present.
bool CScrollablePane::CPaneKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    switch (event.GetKey())
    {
    case Keys::kArrowLeft:
    case Keys::kArrowRight:
        return m_pane.HasBar(wl::SB_HORZ);
    case Keys::kArrowUp:
    case Keys::kArrowDown:
    case Keys::kPageUp:
    case Keys::kPageDown:
        return m_pane.HasBar(wl::SB_VERT);
    default:
        return CKeyboardTarget::WantsKey(event);
    }
}

void CScrollablePane::CPaneKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    // Key presses merged into one event count in full: a repeat of 3 moves three steps.
    const int repeat = event.GetRepeatCount();
    switch (event.GetKey())
    {
    case Keys::kArrowUp:
        m_pane.ScrollVertically(-repeat);
        break;
    case Keys::kArrowDown:
        m_pane.ScrollVertically(repeat);
        break;
    case Keys::kArrowLeft:
        m_pane.ScrollHorizontally(-repeat);
        break;
    case Keys::kArrowRight:
        m_pane.ScrollHorizontally(repeat);
        break;
    // One page, as the scroll bar's page requests move, whatever the step.
    case Keys::kPageUp:
        m_pane.ScrollBarBy(wl::SB_VERT, -m_pane.GetPage(wl::SB_VERT));
        break;
    case Keys::kPageDown:
        m_pane.ScrollBarBy(wl::SB_VERT, m_pane.GetPage(wl::SB_VERT));
        break;
    default:
        CKeyboardTarget::OnKeyDown(event);
        break;
    }
}
} // namespace Orvik::GUI::Widgets
