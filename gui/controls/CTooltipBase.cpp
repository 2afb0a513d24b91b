/*
 * Runs a native tooltip control with a single tool, the host window, and feeds it from a list of
 * areas that tie widgets to texts. An area forwards its target's events to OnTargetEvent, which
 * relays mouse moves and switches the tip on or off. Text changes, and the mouse entering a light
 * widget, rewrite the tool's text through UpdateTipText, with m_current telling which areas may do
 * so. The areas outlast the control: CreateToolWindow registers them for a new window and
 * OnDestroy unregisters them.
 */
#include "gui/controls/CTooltipBase.h"

#include "graphics/DefaultFont.h"
#include "graphics/IFont.h"
#include "gui/ILightWidget.h"
#include "gui/INativeEvent.h"
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Window.h"

namespace Orvik::GUI::Widgets
{
namespace
{
constexpr wl::DWORD kAlwaysTip = 0x01;
constexpr wl::DWORD kNoPrefix = 0x02;
constexpr wl::DWORD kBalloon = 0x40;
constexpr int kBalloonStyle = 1;
constexpr wl::LPARAM kMaxTipWidth = 4096;
} // namespace

CTooltipBase::TTArea::TTArea(CTooltipBase& tooltip, IWidgetBase* target, ILightWidget* lightWidget,
                             TextValue* text, bool owned)
    : m_textListener(this, &TTArea::OnTextChanged), m_destroyedListener(this, &TTArea::OnTargetDestroyed),
      m_text(text, owned), m_target(target), m_lightWidget(lightWidget), m_tooltip(tooltip)
{
    // A light widget has no window of its own to report its destruction, so only a native target
    // is watched.
    if (m_lightWidget == nullptr)
    {
        m_window = dynamic_cast<ISystemObject*>(target);
    }
    if (m_window != nullptr)
    {
        m_window->GetDestroyedEvent().AddListener(&m_destroyedListener);
    }
}

CTooltipBase::TTArea::~TTArea()
{
    Unregister();
    if (m_window != nullptr)
    {
        m_window->GetDestroyedEvent().RemoveAllOf(&m_destroyedListener);
    }
}

void CTooltipBase::TTArea::OnTargetDestroyed()
{
    // Unregister still needs m_target, so the pointers are cleared after it. The area stays in the
    // list, and Register then skips it.
    Unregister();
    m_window->GetDestroyedEvent().RemoveAllOf(&m_destroyedListener);
    m_window = nullptr;
    m_target = nullptr;
    m_current = false;
}

void CTooltipBase::TTArea::Register()
{
    if (m_target == nullptr)
    {
        return;
    }
    if (m_messageListener == nullptr)
    {
        m_messageListener =
            new Core::TArgCommand<CTooltipBase, const IEvent&>(&m_tooltip, &CTooltipBase::OnTargetEvent);
        m_target->GetEventProvider().AddListener(m_messageListener);
    }
    if (m_lightWidget != nullptr && m_enterLeaveListener == nullptr)
    {
        m_enterLeaveListener = new Core::TCommand<TTArea>(this, &TTArea::OnMouseEnterLeave);
        m_target->GetMouseLeaveEvent().AddListener(m_enterLeaveListener);
    }
    if (m_text.Get() != nullptr && !m_textRegistered)
    {
        m_text->GetValueChangedEvent().AddListener(&m_textListener);
        m_textRegistered = true;
    }
    // The whole native widget is the tool: its text is the tip's from now on.
    if (m_lightWidget == nullptr)
    {
        m_current = true;
    }
}

void CTooltipBase::TTArea::Unregister()
{
    if (m_messageListener != nullptr)
    {
        m_target->GetEventProvider().RemoveListener(m_messageListener, true);
    }
    if (m_enterLeaveListener != nullptr)
    {
        m_target->GetMouseLeaveEvent().RemoveListener(m_enterLeaveListener, true);
    }
    if (m_textRegistered)
    {
        Core::ICommand* listener = &m_textListener;
        m_text->GetValueChangedEvent().RemoveListener(listener, false);
        m_textRegistered = false;
    }
}

CTooltipBase::TextValue* CTooltipBase::TTArea::GetTextValue() const
{
    return m_text.Get() != nullptr ? m_text.Get() : m_tooltip.GetText();
}

void CTooltipBase::TTArea::ShowText()
{
    if (TextValue* const text = GetTextValue())
    {
        m_tooltip.UpdateTipText(text->GetValue());
    }
}

void CTooltipBase::TTArea::OnTextChanged()
{
    // The areas share one tool, so a change in an area that is not current must not replace the
    // text now shown.
    if (m_current)
    {
        ShowText();
    }
}

void CTooltipBase::TTArea::OnMouseEnterLeave()
{
    // The listener gets no direction, so the widget's state tells entering from leaving.
    const bool over = m_lightWidget == nullptr || m_lightWidget->IsMouseOver();
    if (!over)
    {
        // Switching off and on hides a visible tip and leaves the control ready for the next move.
        m_tooltip.Activate(false);
        m_tooltip.Activate(true);
    }
    m_current = over;
    if (m_current)
    {
        ShowText();
    }
}

CTooltipBase::CTooltipBase(TextValue* text, int style, bool owned)
    : CWidgetEventsTarget(CWidget::GetEventsTarget()), m_style(style), m_text(text, owned)
{
    m_font.SetFont(Graphics::GetDefaultFont(), nullptr);
}

CTooltipBase::~CTooltipBase()
{
    // The areas remove listeners from m_text among others, so they go while it still exists.
    m_areas.clear();
}

bool CTooltipBase::HasAreaFor(const IWidgetBase* target) const
{
    for (const std::unique_ptr<TTArea>& area : m_areas)
    {
        if (area->GetTarget() == target)
        {
            return true;
        }
    }
    return false;
}

bool CTooltipBase::AddLightWidgetArea(ILightWidget* widget, TextValue* text, bool owned)
{
    widget->SetMouseSensitive(true);
    m_areas.push_back(std::make_unique<TTArea>(*this, widget, widget, text, owned));
    if (m_window != nullptr)
    {
        m_areas.back()->Register();
    }
    return true;
}

void CTooltipBase::SetFont(const Graphics::IFont& font)
{
    m_fontChosen = true;
    m_font.SetFont(font, m_window);
}

Graphics::IFont* CTooltipBase::GetFont()
{
    return m_font.GetFont(m_window);
}

void CTooltipBase::UpdateTipText(const char* text)
{
    if (m_window == nullptr)
    {
        return;
    }
    wl::TOOLINFO info;
    // The handle and id must repeat those given to TTM_ADDTOOLW, or the control does not find the
    // tool.
    info.hwnd = m_toolWindow;
    info.uId = reinterpret_cast<wl::UINT_PTR>(m_toolWindow);
    info.lpszText = text;
    wl::SendMessage(m_window, wl::TTM_UPDATETIPTEXTW, 0, reinterpret_cast<wl::LPARAM>(&info));
}

bool CTooltipBase::CreateInWidget(IWidget* target)
{
    target->SetMouseSensitive(true);
    if (!HasAreaFor(target))
    {
        m_areas.push_back(std::make_unique<TTArea>(*this, target, nullptr, m_text.Get(), false));
    }
    return CreateToolWindow(target);
}

bool CTooltipBase::CreateInLightWidget(ILightWidget* widget)
{
    if (m_window != nullptr)
    {
        DestroySystemObject();
    }
    // The light widget's parent supplies the window the tool is tied to. The old control is gone
    // by now, so without a parent the tooltip stays without a window.
    IWidget* const host = widget->GetParent();
    if (host == nullptr)
    {
        return false;
    }
    const bool added = !HasAreaFor(widget);
    if (added)
    {
        AddLightWidgetArea(widget, m_text.Get(), false);
    }
    return CreateToolWindow(host) && added;
}

bool CTooltipBase::CreateToolWindow(IWidget* host)
{
    if (m_window != nullptr)
    {
        DestroySystemObject();
    }
    SetVisible(false);
    wl::InitCommonControls();
    // The two fixed styles show the tip over an inactive window too and keep ampersands in the
    // text.
    CreateNativeControl(0, wl::TOOLTIPS_CLASS, "",
                        kAlwaysTip | kNoPrefix | (m_style == kBalloonStyle ? kBalloon : 0), host);
    if (m_window == nullptr)
    {
        return false;
    }
    // Areas register only after the window exists, so a failed creation adds no listeners.
    for (const std::unique_ptr<TTArea>& area : m_areas)
    {
        area->Register();
    }
    // The constructor's default font is not sent; the control keeps its own unless SetFont was
    // called.
    if (m_fontChosen)
    {
        m_font.Apply(m_window);
    }
    m_toolWindow = host->GetNativeHandle();
    wl::TOOLINFO info;
    // The id is a window handle, so the tool is that whole window, and mouse messages on the tip
    // pass through to it. The control is not asked to subclass it, which is why moves are relayed
    // by hand.
    info.uFlags = wl::TTF_IDISHWND | wl::TTF_TRANSPARENT;
    info.hwnd = m_toolWindow;
    info.uId = reinterpret_cast<wl::UINT_PTR>(m_toolWindow);
    info.lpszText = "No text";
    wl::SendMessage(m_window, wl::TTM_ADDTOOLW, 0, reinterpret_cast<wl::LPARAM>(&info));
    if (m_text.Get() != nullptr)
    {
        UpdateTipText(m_text->GetValue());
    }
    // A maximum width also turns on line breaks in the tip's text.
    wl::SendMessage(m_window, wl::TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    return true;
}

void CTooltipBase::OnDestroy(const IEvent& event)
{
    for (const std::unique_ptr<TTArea>& area : m_areas)
    {
        area->Unregister();
    }
    CWidgetEventsTarget::OnDestroy(event);
}

void CTooltipBase::Activate(bool active)
{
    if (m_window != nullptr)
    {
        wl::SendMessage(m_window, wl::TTM_ACTIVATE, active ? 1 : 0, 0);
    }
}

void CTooltipBase::RelayMouseMove()
{
    if (m_window == nullptr)
    {
        return;
    }
    // The tool is found by its window, so no position is filled in, and a move over a light widget
    // carries its host's handle.
    wl::MSG relayed{};
    relayed.hwnd = m_toolWindow;
    relayed.message = wl::WM_MOUSEMOVE;
    wl::SendMessage(m_window, wl::TTM_RELAYEVENT, 0, reinterpret_cast<wl::LPARAM>(&relayed));
}

void CTooltipBase::OnTargetEvent(const IEvent& event)
{
    switch (event.GetNativeEvent().GetMessage())
    {
    case wl::WM_MOUSEMOVE:
        RelayMouseMove();
        break;
    case wl::WM_LBUTTONDOWN:
    case wl::WM_RBUTTONDOWN:
    case wl::WM_MBUTTONDOWN:
        // Without m_showOnClick a press keeps the tip off until the release; with it the press
        // counts as a move.
        if (m_showOnClick)
        {
            Activate(true);
            RelayMouseMove();
        }
        else
        {
            Activate(false);
        }
        break;
    case wl::WM_LBUTTONUP:
    case wl::WM_RBUTTONUP:
    case wl::WM_MBUTTONUP:
        Activate(true);
        break;
    case wl::WM_MOUSELEAVE:
        Activate(false);
        // Ends switched on, so a button released outside the target does not leave the tip off.
        Activate(true);
        break;
    default:
        break;
    }
}
} // namespace Orvik::GUI::Widgets
