/*
 * Edits a text value through a native edit control, with changes flowing both ways. A change of
 * the value ends in Invalidate, which copies it to the control only when the two texts differ. The
 * user's text goes back on EN_UPDATE when change on type is set, and through Commit on Enter and
 * focus loss. m_refreshing marks the widget's own writes to the control, so that they are not
 * stored as typing. Focus opens a capture on the value, and m_gestureOpen makes sure that it is
 * closed once.
 */
#include "gui/controls/CTextEditBoxBase.h"

#include "gui/CCursor.h"
#include "gui/INativeEvent.h"
#include "gui/WindowText.h"
#include "gui/controls/ControlColors.h"
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

#include <cstring>
#include <memory>

namespace Orvik::GUI::Widgets
{
namespace
{
constexpr int kIBeamCursor = 12;
constexpr wl::WPARAM kEnter = 13;
constexpr wl::WPARAM kTab = 9;
constexpr wl::WPARAM kCopy = 3;

// Two nulls are equal, but a null and an empty text are not.
bool SameText(const char* first, const char* second)
{
    if (first == nullptr || second == nullptr)
    {
        return first == second;
    }
    return std::strcmp(first, second) == 0;
}
} // namespace

CTextEditBoxBase::CTextEditBoxBase(DataModel::TICaptureValue<const char*>* value)
    : m_value(value), m_changeListener(this, &CTextEditBoxBase::OnValueChanged),
      m_enterEvent(std::make_shared<Core::CEventProvider>()),
      m_textColor(GetSystemColorOf(wl::COLOR_WINDOWTEXT)),
      m_backgroundColor(GetSystemColorOf(wl::COLOR_WINDOW)),
      m_editBackgroundColor(GetSystemColorOf(wl::COLOR_WINDOW))
{
    m_value->GetValueChangedEvent().AddListener(&m_changeListener);
    const std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(kIBeamCursor));
    SetCursor(cursor.get());
    SetSize({75, 23});
}

CTextEditBoxBase::~CTextEditBoxBase()
{
    // The listener goes first, so a change raised by ending the capture cannot call Invalidate on
    // an object being destroyed.
    Core::ICommand* listener = &m_changeListener;
    m_value->GetValueChangedEvent().RemoveListener(listener, false);
    // The focus loss that ends the gesture no longer reaches this object.
    EndGesture();
    DeleteBrush();
}

const char* CTextEditBoxBase::GetText()
{
    GetWindowTextUtf8(m_window, m_cachedText);
    return m_cachedText.GetCString();
}

// WM_SETTEXT makes the control report EN_UPDATE as typing does, so a call outside m_refreshing
// also writes the text to the value when change on type is set.
void CTextEditBoxBase::SetNativeText(const char* text)
{
    if (m_window != nullptr)
    {
        wl::SendMessage(m_window, wl::WM_SETTEXT, 0, reinterpret_cast<wl::LPARAM>(text));
    }
}

void CTextEditBoxBase::SelectAll()
{
    const char* const text = m_value->GetValue();
    if (text != nullptr && m_window != nullptr)
    {
        // The length is in bytes while the control counts characters. UTF-8 never has fewer bytes
        // than UTF-16 has units, and the control cuts a larger end back to the text's end.
        wl::SendMessage(m_window, wl::EM_SETSEL, 0, static_cast<wl::LPARAM>(std::strlen(text)));
    }
}

void CTextEditBoxBase::SetTextColor(const Core::CColor& color)
{
    if (color != m_textColor)
    {
        m_textColor = color;
        Invalidate();
    }
}

void CTextEditBoxBase::SetBackgroundColor(const Core::CColor& color)
{
    if (color != m_backgroundColor)
    {
        m_backgroundColor = color;
        // OnControlColor builds the next brush from the new colour; the edit colour needs no such
        // step, as it has no brush.
        DeleteBrush();
        Invalidate();
    }
}

void CTextEditBoxBase::SetBackgroundEditColor(const Core::CColor& color)
{
    if (color != m_editBackgroundColor)
    {
        m_editBackgroundColor = color;
        Invalidate();
    }
}

void CTextEditBoxBase::SetFont(const Graphics::IFont& font)
{
    m_font.SetFont(font, m_window);
}

Graphics::IFont* CTextEditBoxBase::GetFont()
{
    return m_font.GetFont(m_window);
}

bool CTextEditBoxBase::CreateInWidget(IWidget* parent)
{
    wl::InitCommonControls();
    CreateNativeControl(m_showEdges ? wl::WS_EX_CLIENTEDGE : 0, wl::WC_EDIT, "",
                        wl::WS_CHILD | wl::WS_TABSTOP | wl::ES_AUTOHSCROLL, parent);
    m_font.Apply(m_window);
    SetTabStop(true);
    // The value already holds the text the control is given.
    m_refreshing = true;
    SetNativeText(m_value->GetValue());
    m_refreshing = false;
    return m_window != nullptr;
}

void CTextEditBoxBase::Invalidate()
{
    CWidgetRoot::Invalidate();
    if (m_refreshing || m_window == nullptr)
    {
        return;
    }
    m_refreshing = true;
    const char* const shown = GetText();
    const char* const value = m_value->GetValue();
    // Typing with change on type comes back here through the value's listener with equal texts;
    // writing them again would send the caret to the start.
    if (!SameText(shown, value))
    {
        SetNativeText(value);
    }
    m_refreshing = false;
}

void CTextEditBoxBase::Commit()
{
    if (m_modified)
    {
        // Cleared before SetValue, so a Commit reached from within that call does not write again.
        m_modified = false;
        m_value->SetValue(GetText());
    }
}

void CTextEditBoxBase::BeginGesture()
{
    m_gestureOpen = true;
    m_value->BeginCapture();
}

void CTextEditBoxBase::EndGesture()
{
    if (m_gestureOpen)
    {
        m_gestureOpen = false;
        m_value->EndCapture();
    }
}

void CTextEditBoxBase::ProcessMessage(INativeEvent& event)
{
    m_deferred.Dispatch([this, &event] { CWidget::ProcessMessage(event); });
}

void CTextEditBoxBase::HandleMessage(INativeEvent& event)
{
    const wl::UINT message = event.GetMessage();
    const wl::WPARAM wParam = event.GetWParam();
    switch (message)
    {
    case wl::WM_SETFOCUS:
        BeginGesture();
        CWidget::HandleMessage(event);
        event.SetResult(0);
        return;
    case wl::WM_KILLFOCUS:
        // The write must come before the capture ends to belong to the gesture.
        Commit();
        EndGesture();
        break;
    case wl::WM_PAINT:
        CWidget::HandleMessage(event);
        // The control asks for its brush while it paints, so the brush can go afterwards and is
        // rebuilt on demand.
        DeleteBrush();
        return;
    case wl::WM_KEYDOWN:
        // Delete sends no WM_CHAR, unlike Backspace, so it is noted here.
        if (wParam == wl::VK_DELETE)
        {
            m_modified = true;
        }
        break;
    case wl::WM_CHAR:
        if (wParam == kEnter)
        {
            // Focus stays after Enter, so the finished gesture is closed and a new one opened for
            // further typing. The key is not passed on, as a single-line edit control beeps at it.
            Commit();
            EndGesture();
            BeginGesture();
            m_deferred.PostNotify(m_enterEvent);
            event.SetResult(0);
            CWidgetRoot::Invalidate();
            return;
        }
        if (wParam == kTab)
        {
            event.SetResult(0);
            CWidgetRoot::Invalidate();
            return;
        }
        // Ctrl+C arrives as a character but leaves the text alone.
        if (wParam != kCopy)
        {
            m_modified = true;
        }
        CWidget::HandleMessage(event);
        CWidgetRoot::Invalidate();
        return;
    case wl::WM_DPICHANGED:
    case wl::WM_DPICHANGED_AFTERPARENT:
        m_font.Apply(m_window);
        break;
    case kReflectBase + wl::WM_COMMAND:
        // The control's text changes that the widget made itself are the
        // value's already.
        if (wl::HIWORD(wParam) == wl::EN_UPDATE && m_changeOnType && !m_refreshing)
        {
            m_value->SetValue(GetText());
        }
        break;
    case kReflectBase + wl::WM_CTLCOLOREDIT:
    // A disabled or read-only edit control asks with this message.
    case kReflectBase + wl::WM_CTLCOLORSTATIC:
        event.SetResult(OnControlColor(wParam, event.GetLParam()));
        return;
    default:
        break;
    }
    CWidget::HandleMessage(event);
}

wl::LRESULT CTextEditBoxBase::OnControlColor(wl::WPARAM dc, wl::LPARAM control)
{
    if (reinterpret_cast<wl::HWND>(control) != m_window)
    {
        return 0;
    }
    if (const auto context = reinterpret_cast<wl::HDC>(dc); context != nullptr)
    {
        wl::SetTextColor(context, ToColorRef(m_textColor));
        wl::SetBkColor(context, ToColorRef(m_editBackgroundColor));
    }
    if (m_brush == nullptr)
    {
        // m_editBackgroundColor lies behind the characters, while this brush fills the rest of the
        // field.
        m_brush = wl::CreateSolidBrush(ToColorRef(m_backgroundColor));
    }
    return reinterpret_cast<wl::LRESULT>(m_brush);
}

void CTextEditBoxBase::DeleteBrush()
{
    if (m_brush != nullptr)
    {
        wl::DeleteObject(wl::ToObject(m_brush));
        m_brush = nullptr;
    }
}
} // namespace Orvik::GUI::Widgets
