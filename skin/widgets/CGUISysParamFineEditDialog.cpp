/*
 * Lets the user edit a control's parameter in a small window, the whole edit inside one capture.
 * OnCreate connects the box, lays it out, starts listening for Enter and focus changes, and begins
 * the capture. Closing the window leads to OnDestroy, and the destructor covers a window that went
 * without it; m_gestureOpen makes sure that the capture ends once.
 */
#include "skin/widgets/CGUISysParamFineEditDialog.h"

#include "skin/widgets/FineEditDialogLayout.h"
#include "skin/widgets/controls/IParamControl.h"

#include "datamodel/links/CParamDataToText.h"
#include "gui/ILightWidget.h"
#include "gui/WindowCreation.h"
#include "system/IThreadInvoker.h"

#include <memory>

namespace Orvik::DataModel::GUIWidgets
{
CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : CWidgetEventsTarget(CWindow::GetEventsTarget()), m_edit(nullptr),
      m_focusChanged(this, &CGUISysParamFineEditDialog::OnFocusChanged),
      m_destroy(this, &CGUISysParamFineEditDialog::DestroyWindow),
      m_reconnect(this, &CGUISysParamFineEditDialog::Reconnect),
      m_focusCheck(this, &CGUISysParamFineEditDialog::CheckFocus), m_control(control), m_gestureOpen(false)
{
    m_edit.SetSize({kFineEditWidth, kFineEditHeight});
    // The dialog brackets the whole edit in one gesture of the control.
    m_edit.GetBinding().SetCaptureForwarding(false);
    m_control.GetParamChangedEvent().AddListener(&m_reconnect);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    m_control.GetParamChangedEvent().RemoveAllOf(&m_reconnect);
    // The commands are destroyed before m_edit, so its events must drop them first.
    ListenToClosers(false);
    // A window destroyed with its object no longer reports it: the gesture
    // begun at its creation ends here.
    EndGesture();
}

void CGUISysParamFineEditDialog::EndGesture()
{
    // Done even when no gesture is open, since Reconnect can connect the box before the window
    // exists.
    m_edit.GetBinding().Disconnect();
    if (!m_gestureOpen)
        return;
    // Cleared before the call, so that a listener closing the dialog from within EndCapture does
    // not end the capture twice.
    m_gestureOpen = false;
    m_control.EndCapture();
}

void CGUISysParamFineEditDialog::Open(std::unique_ptr<CGUISysParamFineEditDialog>& dialog,
                                      Controls::IParamControl& control, GUI::ILightWidget& widget,
                                      const Core::C2DPoint& screen)
{
    // The former dialog goes first, so its capture ends before the new one begins.
    dialog.reset();
    const wl::HWND owner = widget.GetOwnerWindowHandle();
    dialog = std::make_unique<CGUISysParamFineEditDialog>(control);
    ShowFineEditDialog(*dialog, owner, screen);
}

bool CGUISysParamFineEditDialog::CreateNativeWindow(wl::HWND parent)
{
    return GUI::CreateToolFrameWindow(*this, parent);
}

void CGUISysParamFineEditDialog::ListenToClosers(bool listen)
{
    // Removing first lets a repeated call with true leave each listener registered once.
    m_edit.GetFocusChangedEvent().RemoveAllOf(&m_focusChanged);
    m_edit.GetEnterEvent().RemoveAllOf(&m_destroy);
    GetFocusChangedEvent().RemoveAllOf(&m_focusChanged);
    if (!listen)
        return;
    m_edit.GetFocusChangedEvent().AddListener(&m_focusChanged);
    GetFocusChangedEvent().AddListener(&m_focusChanged);
    m_edit.GetEnterEvent().AddListener(&m_destroy);
}

bool CGUISysParamFineEditDialog::OnCreate(const GUI::IEvent& event)
{
    if (Controls::IParamCapture* const param = m_control.GetEditableParam())
        m_edit.GetBinding().Connect(param);
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    ListenToClosers(false);
    if (Controls::IConstParamCapture* const param = m_control.GetParam())
    {
        // The "display_name" of the metadata, else the name.
        Objects::CParamDataToText title("%.1f", false, "{display_name}");
        char* text = nullptr;
        title.Convert(*param, &text);
        // Frees the text at the end of the block, after SetTitle has read it.
        const std::unique_ptr<char[]> owned(text);
        SetTitle(text);
    }
    if (!LayOutFineEditBox(*this, m_edit))
    {
        // The capture begins on this path too, and OnDestroy or the destructor ends it.
        m_gestureOpen = true;
        m_control.BeginCapture();
        m_edit.GetBinding().Disconnect();
        return false;
    }
    m_edit.SetFocus(true);
    // Listening starts after the box has taken the focus, so the focus changes of the creation
    // itself start no check.
    ListenToClosers(true);
    // Set before BeginCapture, so that a listener closing the window during that call still gets
    // the capture ended.
    m_gestureOpen = true;
    m_control.BeginCapture();
    return true;
}

void CGUISysParamFineEditDialog::OnDestroy(const GUI::IEvent&)
{
    // Stops listening first, so that focus lost during the teardown starts no further check.
    ListenToClosers(false);
    EndGesture();
}

void CGUISysParamFineEditDialog::OnFocusChanged()
{
    // The focus settles only after the notification (activating the dialog
    // hands it to the window itself first), so it is checked afterwards.
    if (!m_edit.HasFocus())
        GetThreadInvoker().InvokeAsync(&m_focusCheck, false);
}

void CGUISysParamFineEditDialog::CheckFocus()
{
    // The box may have regained the focus since the check was queued.
    if (m_edit.HasFocus())
        return;
    if (HasFocus())
        m_edit.SetFocus(true);
    else
        DestroySystemObject();
}

void CGUISysParamFineEditDialog::Reconnect()
{
    // Without an editable parameter the box is left unbound, while the window and its capture stay
    // open.
    if (Controls::IParamCapture* const param = m_control.GetEditableParam())
        m_edit.GetBinding().Connect(param);
    else
        m_edit.GetBinding().Disconnect();
}
} // namespace Orvik::DataModel::GUIWidgets
