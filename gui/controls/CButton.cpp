/*
 * Wraps the native push button and turns its clicks into deferred calls. Caption, font and default
 * flag are kept in the object, so they can be set before the window exists and are applied in
 * CreateInWidget. Mouse clicks, Enter and Click() all end in the same reflected BN_CLICKED, which
 * queues OnClicked and then the click event until the outermost message is done.
 */
#include "gui/controls/CButton.h"

#include "gui/INativeEvent.h"
#include "gui/WindowStyles.h"
#include "gui/WindowText.h"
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
namespace
{
constexpr wl::WORD kDoubleClicked = 5;
} // namespace

CButton::CButton() : m_clickEvent(std::make_shared<Core::CEventProvider>())
{
    SetSize({75, 23});
}

CButton::~CButton() = default;

void CButton::SetDefault(bool isDefault)
{
    // Without a window just the flag is stored, and CreateInWidget replays it.
    if (m_window != nullptr)
    {
        SetWindowStyleBits(m_window, wl::BS_DEFPUSHBUTTON, isDefault);
    }
    Invalidate();
    m_default = isDefault;
}

void CButton::Click()
{
    if (m_window != nullptr)
    {
        // BM_CLICK makes the control act as if pressed, so a click from code takes the same
        // BN_CLICKED path as one from the user.
        wl::SendMessage(m_window, wl::BM_CLICK, 0, 0);
    }
}

void CButton::SetText(const char* text)
{
    m_caption = text;
    if (m_window != nullptr)
    {
        SetWindowTextUtf8(m_window, m_caption.GetCString());
    }
}

void CButton::SetFont(const Graphics::IFont& font)
{
    m_font.SetFont(font, m_window);
}

Graphics::IFont* CButton::GetFont()
{
    return m_font.GetFont(m_window);
}

bool CButton::CreateInWidget(IWidget* parent)
{
    wl::INITCOMMONCONTROLSEX init;
    init.dwICC = wl::ICC_WIN95_CLASSES;
    wl::InitCommonControlsEx(&init);
    CreateNativeControl(0, wl::WC_BUTTON, "", wl::WS_CHILD | wl::WS_TABSTOP, parent);
    m_font.Apply(m_window);
    SetWindowTextUtf8(m_window, m_caption.GetCString());
    if (m_default)
    {
        SetDefault(true);
    }
    return m_window != nullptr;
}

void CButton::ProcessMessage(INativeEvent& event)
{
    m_deferred.Dispatch([this, &event] { CWidget::ProcessMessage(event); });
}

void CButton::HandleMessage(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case wl::WM_SETFOCUS:
        SetDefault(true);
        break;
    case wl::WM_KILLFOCUS:
        SetDefault(false);
        break;
    case wl::WM_PAINT:
        // The parent's flag is raised just while the base class paints; returning here keeps the
        // base from handling the paint twice.
        if (IWidget* const parent = GetParent())
        {
            parent->SetPaintOnErase(true);
            CWidget::HandleMessage(event);
            parent->SetPaintOnErase(false);
            return;
        }
        break;
    case wl::WM_KEYDOWN:
        if (event.GetWParam() == wl::VK_RETURN)
        {
            // The actions this queues wait for the key message to finish, so the base call below
            // still has a live object.
            Click();
        }
        break;
    case wl::WM_DPICHANGED:
    case wl::WM_DPICHANGED_AFTERPARENT:
        m_font.Apply(m_window);
        break;
    case kReflectBase + wl::WM_COMMAND:
        switch (wl::HIWORD(event.GetWParam()))
        {
        case wl::BN_CLICKED:
            // The order matters: OnClicked runs first, and if it destroys the button the event is
            // not sent.
            m_deferred.Post([this] { OnClicked(); });
            m_deferred.PostNotify(m_clickEvent);
            return;
        case kDoubleClicked:
            return;
        default:
            break;
        }
        break;
    default:
        break;
    }
    CWidget::HandleMessage(event);
}
} // namespace Orvik::GUI::Widgets
