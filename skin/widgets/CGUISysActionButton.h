#pragma once

#include "skin/widgets/controls/CActionControl.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"
#include "gui/controls/CButton.h"

namespace Orvik::DataModel::GUIWidgets
{
// The layer's push button over a model action: captioned with the action's
// name, enabled while the action is, and running it inside one gesture of
// the binding when clicked (or pressed by Enter as its window's default
// button).
class CGUISysActionButton : public GUI::Widgets::CButton
{
public:
    explicit CGUISysActionButton(Objects::IConstAction* action);
    ~CGUISysActionButton() override;

    Controls::CActionControl& GetAction() { return m_action; }
    // Copies the binding's enabled state to the button.
    void UpdateEnabled();

protected:
    void OnClicked() override;

private:
    void UpdateCaption();

    Controls::CActionControl m_action;
    Core::TCommand<CGUISysActionButton> m_enableCommand;
    Core::TCommand<CGUISysActionButton> m_captionCommand;
    // The action may destroy the button.
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets
