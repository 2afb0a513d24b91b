/*
 * Wraps the native automatic check box, which toggles itself, and reports its clicks once the
 * current message is done. While a window exists the control holds the checked state; before
 * creation and after destruction m_checked stands in for it. CreateInWidget therefore pushes the
 * stored state into the new control, and WM_DESTROY reads it back.
 */
#include "gui/controls/CCheckBoxBase.h"

#include "gui/INativeEvent.h"
#include "gui/WindowStyles.h"
#include "gui/WindowText.h"
#include "gui/controls/IButtonEventsHandler.h"
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"

namespace Orvik::GUI::Widgets
{
CCheckBoxBase::CCheckBoxBase() : m_clickEvent(std::make_shared<Core::CEventProvider>())
{
    SetSize({13, 13});
}

CCheckBoxBase::~CCheckBoxBase() = default;

bool CCheckBoxBase::IsChecked() const
{
    // The control flips its own check on a click without touching m_checked, so the member is
    // trusted only when there is no window to ask.
    if (m_window == nullptr)
    {
        return m_checked;
    }
    return wl::SendMessage(m_window, wl::BM_GETCHECK, 0, 0) == static_cast<wl::LRESULT>(wl::BST_CHECKED);
}

void CCheckBoxBase::SetChecked(bool checked)
{
    m_checked = checked;
    if (m_window != nullptr)
    {
        wl::SendMessage(m_window, wl::BM_SETCHECK, checked ? wl::BST_CHECKED : wl::BST_UNCHECKED, 0);
    }
}

void CCheckBoxBase::SetPushLike(bool pushLike)
{
    m_pushLike = pushLike;
    if (m_window != nullptr)
    {
        SetWindowStyleBits(m_window, wl::BS_PUSHLIKE, pushLike);
    }
}

void CCheckBoxBase::SetText(const char* text)
{
    m_caption = text;
    if (m_window != nullptr)
    {
        SetWindowTextUtf8(m_window, m_caption.GetCString());
    }
}

void CCheckBoxBase::SetFont(const Graphics::IFont& font)
{
    m_font.SetFont(font, m_window);
}

Graphics::IFont* CCheckBoxBase::GetFont()
{
    return m_font.GetFont(m_window);
}

bool CCheckBoxBase::CreateInWidget(IWidget* parent)
{
    wl::InitCommonControls();
    CreateNativeControl(0, wl::WC_BUTTON, m_caption.GetCString(),
                        wl::WS_CHILD | wl::WS_TABSTOP | wl::BS_AUTOCHECKBOX, parent);
    // The font holder is given the new window here and again on each DPI change, since a font set
    // earlier had no window to go to.
    m_font.Apply(m_window);
    if (m_window != nullptr)
    {
        // Both settings may have been made before there was a control to receive them. The caption
        // needs no such step, as it is passed at creation.
        SetWindowStyleBits(m_window, wl::BS_PUSHLIKE, m_pushLike);
        SetChecked(m_checked);
    }
    Invalidate();
    return m_window != nullptr;
}

void CCheckBoxBase::ProcessMessage(INativeEvent& event)
{
    m_deferred.Dispatch([this, &event] { CWidget::ProcessMessage(event); });
}

void CCheckBoxBase::HandleMessage(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case wl::WM_PAINT:
        if (IWidget* const parent = GetParent())
        {
            // The flag must be up during the base class's painting and down again afterwards,
            // hence the early return.
            parent->SetPaintOnErase(true);
            CWidget::HandleMessage(event);
            parent->SetPaintOnErase(false);
            return;
        }
        break;
    case wl::WM_KEYDOWN:
        if (event.GetWParam() == wl::VK_RETURN && m_window != nullptr)
        {
            // Enter goes through BM_CLICK and not SetChecked, so that it toggles the box and also
            // reports a click.
            wl::SendMessage(m_window, wl::BM_CLICK, 0, 0);
        }
        break;
    case wl::WM_DPICHANGED:
    case wl::WM_DPICHANGED_AFTERPARENT:
        m_font.Apply(m_window);
        break;
    case wl::WM_DESTROY:
        // The state outlives the window, for the next creation.
        m_checked = IsChecked();
        break;
    case kReflectBase + wl::WM_COMMAND:
        if (wl::HIWORD(event.GetWParam()) == wl::BN_CLICKED)
        {
            // The base class sees the notification before anything is queued, and the return stops
            // it from seeing it a second time.
            CWidget::HandleMessage(event);
            OnClicked();
            return;
        }
        break;
    default:
        break;
    }
    CWidget::HandleMessage(event);
}

void CCheckBoxBase::OnClicked()
{
    // The handler is looked up when the action runs, not now. If OnClick destroys the check box,
    // the queue stops and the click event is not sent.
    m_deferred.Post([this] { GetEventsHandler().OnClick(); });
    m_deferred.PostNotify(m_clickEvent);
}
} // namespace Orvik::GUI::Widgets
