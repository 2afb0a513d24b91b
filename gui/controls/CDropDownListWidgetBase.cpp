/*
 * Wraps the native drop-down list, with the control itself as the only store of items and
 * selection. Queries and changes go through Send, which does nothing without a window, so the list
 * must be created before it is filled. Notifications reflected back from the parent are queued and
 * reach the events handler after the outermost message, when the handler may destroy the list.
 */
#include "gui/controls/CDropDownListWidgetBase.h"

#include "gui/INativeEvent.h"
#include "gui/controls/IDropDownListEventsHandler.h"
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"

namespace Orvik::GUI::Widgets
{
CDropDownListWidgetBase::CDropDownListWidgetBase()
{
    SetSize({75, 23});
}

CDropDownListWidgetBase::~CDropDownListWidgetBase() = default;

wl::LRESULT CDropDownListWidgetBase::Send(wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) const
{
    return m_window != nullptr ? wl::SendMessage(m_window, message, wParam, lParam) : 0;
}

int CDropDownListWidgetBase::AddItem(const char* text)
{
    // Tested here because Send's 0 would look like the index of a first item.
    if (m_window == nullptr)
    {
        return static_cast<int>(wl::CB_ERR);
    }
    return static_cast<int>(Send(wl::CB_ADDSTRING, 0, reinterpret_cast<wl::LPARAM>(text)));
}

void CDropDownListWidgetBase::ReserveItems(int count, int textBytes)
{
    // Only sets memory aside before a long run of AddItem calls; the item count does not change.
    Send(wl::CB_INITSTORAGE, static_cast<wl::WPARAM>(count), textBytes);
}

int CDropDownListWidgetBase::GetItemCount() const
{
    return static_cast<int>(Send(wl::CB_GETCOUNT, 0, 0));
}

int CDropDownListWidgetBase::GetSelectedIndex() const
{
    return static_cast<int>(Send(wl::CB_GETCURSEL, 0, 0));
}

void CDropDownListWidgetBase::SetSelectedIndex(std::int32_t index)
{
    // Going through 32 bits keeps -1 as 0xFFFFFFFF instead of widening it to a 64-bit value; the
    // control reads that as -1 and clears the selection.
    Send(wl::CB_SETCURSEL, static_cast<wl::WPARAM>(static_cast<std::uint32_t>(index)), 0);
    CWidgetRoot::Invalidate();
}

void CDropDownListWidgetBase::RemoveAllItems()
{
    Send(wl::CB_RESETCONTENT, 0, 0);
    CWidgetRoot::Invalidate();
}

void CDropDownListWidgetBase::SetFont(const Graphics::IFont& font)
{
    m_font.SetFont(font, m_window);
}

Graphics::IFont* CDropDownListWidgetBase::GetFont()
{
    return m_font.GetFont(m_window);
}

void CDropDownListWidgetBase::SetVisible(bool visible)
{
    if (m_window != nullptr)
    {
        // A hidden list stops drawing. Turning drawing back on does not repaint what was missed,
        // so the frame, children and background are invalidated explicitly.
        wl::SendMessage(m_window, wl::WM_SETREDRAW, visible ? 1 : 0, 0);
        if (visible)
        {
            wl::RedrawWindow(m_window, nullptr, nullptr,
                             wl::RDW_FRAME | wl::RDW_ALLCHILDREN | wl::RDW_ERASE | wl::RDW_INVALIDATE);
        }
    }
    CWidget::SetVisible(visible);
}

bool CDropDownListWidgetBase::CreateInWidget(IWidget* parent)
{
    wl::InitCommonControls();
    CreateNativeControl(wl::WS_EX_CLIENTEDGE, wl::WC_COMBOBOX, "",
                        wl::WS_CHILD | wl::WS_VSCROLL | wl::WS_TABSTOP | wl::CBS_DROPDOWNLIST, parent);
    // SetVisible(false) called before creation had no window to send this to, so it is made up for
    // here.
    if (m_window != nullptr && !IsVisible())
    {
        wl::SendMessage(m_window, wl::WM_SETREDRAW, 0, 0);
    }
    m_font.Apply(m_window);
    return m_window != nullptr;
}

void CDropDownListWidgetBase::ProcessMessage(INativeEvent& event)
{
    // Anything the handling posts waits until this call unwinds, so the base class never returns
    // into a list that a handler destroyed.
    m_deferred.Dispatch([this, &event] { CWidget::ProcessMessage(event); });
}

void CDropDownListWidgetBase::HandleMessage(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case wl::WM_DPICHANGED:
    case wl::WM_DPICHANGED_AFTERPARENT:
        // The font is applied again for the window's new DPI.
        m_font.Apply(m_window);
        break;
    case kReflectBase + wl::WM_COMMAND:
        switch (wl::HIWORD(event.GetWParam()))
        {
        case wl::CBN_SELCHANGE:
        {
            // The index is read now, not when the action runs, so the handler gets the selection
            // that caused this notification even if an earlier action changes it.
            const std::int32_t index = GetSelectedIndex();
            m_deferred.Post([this, index] { GetEventsHandler().OnSelectionChange(index); });
            break;
        }
        case wl::CBN_SELENDOK:
            m_deferred.Post([this] { GetEventsHandler().OnSelectionEndOk(); });
            break;
        case wl::CBN_SELENDCANCEL:
            m_deferred.Post([this] { GetEventsHandler().OnSelectionEndCancel(); });
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // The base class sees the selection notifications too, and it does so before the queued
    // handlers run.
    CWidget::HandleMessage(event);
}
} // namespace Orvik::GUI::Widgets
