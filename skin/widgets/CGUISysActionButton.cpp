/*
 * Keeps a push button in step with a model action: listeners on the binding copy its enabled state
 * and name to the button, and a click runs the action between the begin and end of a capture.
 */
#include "skin/widgets/CGUISysActionButton.h"

#include "datamodel/objects/IConstAction.h"
#include "datamodel/objects/IConstActionInfo.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUISysActionButton::CGUISysActionButton(Objects::IConstAction* action)
    : m_action(action), m_enableCommand(this, &CGUISysActionButton::UpdateEnabled),
      m_captionCommand(this, &CGUISysActionButton::UpdateCaption)
{
    m_action.GetEnableChangedEvent().AddListener(&m_enableCommand);
    m_action.GetDescriptionChangedEvent().AddListener(&m_captionCommand);
    UpdateEnabled();
    UpdateCaption();
}

CGUISysActionButton::~CGUISysActionButton()
{
    // The commands are members of the button, so the binding's events must let go of them before
    // they are destroyed.
    m_action.GetDescriptionChangedEvent().RemoveAllOf(&m_captionCommand);
    m_action.GetEnableChangedEvent().RemoveAllOf(&m_enableCommand);
}

void CGUISysActionButton::UpdateEnabled()
{
    SetEnabled(m_action.IsEnabled());
}

void CGUISysActionButton::UpdateCaption()
{
    // With no action bound, the last caption stays.
    if (const Objects::IConstAction* const action = m_action.GetAction())
        SetText(action->GetInfo().GetName());
}

void CGUISysActionButton::OnClicked()
{
    if (!m_action.IsEnabled() || m_action.GetAction() == nullptr)
        return;
    // Execute may destroy the button, and EndCapture would then reach a dead binding, so the steps
    // run under the guard.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_action.BeginCapture(); }, [&] { m_action.Execute(); },
        [&] { m_action.EndCapture(); });
}
} // namespace Orvik::DataModel::GUIWidgets
