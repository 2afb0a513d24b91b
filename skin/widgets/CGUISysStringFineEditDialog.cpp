#include "skin/widgets/CGUISysStringFineEditDialog.h"

#include "skin/widgets/FineEditDialogLayout.h"

#include "gui/WindowCreation.h"
#include "system/IThreadInvoker.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(Controls::IStringCapture* string)
    : CWidgetEventsTarget(CWindow::GetEventsTarget()), m_edit(string),
      m_focusChanged(this, &CGUISysStringFineEditDialog::OnFocusChanged),
      m_destroy(this, &CGUISysStringFineEditDialog::DestroyWindow),
      m_focusCheck(this, &CGUISysStringFineEditDialog::CheckFocus), m_string(string), m_gestureOpen(false)
{
    m_edit.SetSize({kFineEditWidth, kFineEditHeight});
    // The dialog brackets the whole edit in one gesture of the string.
    m_edit.GetBinding().SetCaptureForwarding(false);
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    ListenToClosers(false);
    // A window destroyed with its object no longer reports it: the gesture
    // begun at its creation ends here.
    EndGesture();
}

void CGUISysStringFineEditDialog::SetEditWidth(int width)
{
    m_edit.SetSize({width, m_edit.GetSize().height});
}

bool CGUISysStringFineEditDialog::CreateNativeWindow(wl::HWND parent)
{
    return GUI::CreateToolFrameWindow(*this, parent);
}

void CGUISysStringFineEditDialog::ListenToClosers(bool listen)
{
    m_edit.GetFocusChangedEvent().RemoveAllOf(&m_focusChanged);
    m_edit.GetEnterEvent().RemoveAllOf(&m_destroy);
    GetFocusChangedEvent().RemoveAllOf(&m_focusChanged);
    if (!listen)
        return;
    m_edit.GetFocusChangedEvent().AddListener(&m_focusChanged);
    GetFocusChangedEvent().AddListener(&m_focusChanged);
    m_edit.GetEnterEvent().AddListener(&m_destroy);
}

void CGUISysStringFineEditDialog::EndGesture()
{
    if (!m_gestureOpen)
        return;
    m_gestureOpen = false;
    m_string->EndCapture();
}

bool CGUISysStringFineEditDialog::OnCreate(const GUI::IEvent& event)
{
    if (m_string != nullptr)
    {
        m_gestureOpen = true;
        m_string->BeginCapture();
    }
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    ListenToClosers(false);
    SetTitle(m_edit.GetBinding().GetInfo().GetName());
    if (!LayOutFineEditBox(*this, m_edit))
        return false;
    m_edit.SetFocus(true);
    ListenToClosers(true);
    return true;
}

void CGUISysStringFineEditDialog::OnDestroy(const GUI::IEvent&)
{
    ListenToClosers(false);
    EndGesture();
}

void CGUISysStringFineEditDialog::OnFocusChanged()
{
    // The focus settles only after the notification (activating the dialog
    // hands it to the window itself first), so it is checked afterwards.
    if (!m_edit.HasFocus())
        GetThreadInvoker().InvokeAsync(&m_focusCheck, false);
}

void CGUISysStringFineEditDialog::CheckFocus()
{
    if (m_edit.HasFocus())
        return;
    if (HasFocus())
        m_edit.SetFocus(true);
    else
        DestroySystemObject();
}
} // namespace Orvik::DataModel::GUIWidgets
