/*
 * Shows a string through one control that is both the drawer's text source and the target of
 * edits. The nested mouse handler reaches that control through its owner, either to give it to a
 * new dialog or to write the default text, and then hands the event to its base class.
 */
#include "skin/widgets/CGUIStringEditableViewer.h"

#include "skin/widgets/FineEditDialogLayout.h"

#include "datamodel/objects/IConstStringInfo.h"
#include "gui/IMouseEvent.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIStringEditableViewer::CGUIStringEditableViewer(Controls::IStringCapture* string,
                                                   bool transparentBackground, bool autoSize)
    : m_control(string), m_drawer(m_control, autoSize), m_mouse(&CLightWidget::GetMouseHandler(), *this)
{
    m_drawer.SetTransparentBackground(transparentBackground);
    SetMouseSensitive(true);
    ConnectGraphics();
}

CGUIStringEditableViewer::~CGUIStringEditableViewer()
{
    DisconnectGraphics();
}

CGUIStringEditableViewer::CMouseEvents::CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& owner)
    : CMouseTarget(next), m_owner(owner)
{
}

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(const GUI::IMouseEvent& event)
{
    OpenFineEditDialog(event);
    CMouseTarget::OnLeftClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    Controls::CStringControl& control = m_owner.m_control;
    // Without a string there is nothing to reset.
    if (control.GetEditableString() != nullptr)
    {
        control.BeginCapture();
        control.SetValue(control.GetInfo().GetDefaultValue());
        control.EndCapture();
    }
    CMouseTarget::OnRightButtonDown(event);
}

void CGUIStringEditableViewer::CMouseEvents::OpenFineEditDialog(const GUI::IMouseEvent& event)
{
    // The old dialog is destroyed before the new one is built; assigning the new one alone would
    // leave both bound to the control for a moment.
    m_dialog.reset();
    const wl::HWND owner = m_owner.GetOwnerWindowHandle();
    m_dialog = std::make_unique<CGUISysStringFineEditDialog>(&m_owner.m_control);
    Core::C2DPoint screen = event.GetPosition();
    // Turns the position within the widget into a screen position: (5, 3) in a widget at (100,
    // 200) becomes (105, 203).
    screen.Offset(m_owner.GetScreenPosition());
    ShowFineEditDialog(*m_dialog, owner, screen);
}
} // namespace Orvik::DataModel::GUIWidgets
