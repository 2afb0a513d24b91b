#pragma once

#include "skin/widgets/controls/CParamControl.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"
#include "gui/controls/CCheckBoxBase.h"
#include "gui/controls/IButtonEventsHandler.h"

namespace Orvik::DataModel::GUIWidgets
{
// The layer's check box over a parameter: checked while the position is
// above one half, a click writes position 1 or 0 as one gesture.
class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    explicit CGUISysParamCheckBox(Controls::IParamCapture* param);
    ~CGUISysParamCheckBox() override;

    Controls::CParamControl& GetControl() { return m_control; }

    GUI::IButtonEventsHandler& GetEventsHandler() override { return m_handler; }
    // Shows the parameter's state, then redraws.
    void Invalidate() override;

private:
    class CEventsHandler : public GUI::IButtonEventsHandler
    {
    public:
        explicit CEventsHandler(CGUISysParamCheckBox& box) : m_box(box) {}
        void OnClick() override;

    private:
        CGUISysParamCheckBox& m_box;
        // A listener of the parameter may destroy the box.
        Core::CDestroyGuard m_destroyGuard;
    };

    Controls::CParamControl m_control;
    Core::TCommand<GUI::IWidgetBase> m_updateCommand;
    CEventsHandler m_handler;
};
} // namespace Orvik::DataModel::GUIWidgets
