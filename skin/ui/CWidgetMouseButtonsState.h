#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "gui/IMouseEvent.h"

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
// The mouse buttons held over a widget: 1 left, 2 right, 4 middle, summed.
// Leaving the widget clears the state unless the widget holds the capture.
class CWidgetMouseButtonsState
{
public:
    explicit CWidgetMouseButtonsState(GUI::IWidgetBase* widget);
    CWidgetMouseButtonsState(const CWidgetMouseButtonsState&) = delete;
    CWidgetMouseButtonsState& operator=(const CWidgetMouseButtonsState&) = delete;
    ~CWidgetMouseButtonsState();

    double GetState() const { return m_state; }
    Core::CEventProvider& GetStateChangedEvent() { return m_stateChanged; }

private:
    void OnButton(const GUI::IMouseEvent& event);
    void OnLeave();

    Core::CEventProvider m_stateChanged;
    Core::TArgCommand<CWidgetMouseButtonsState, const GUI::IMouseEvent&> m_buttonListener;
    Core::TCommand<CWidgetMouseButtonsState> m_leaveListener;
    GUI::IWidgetBase* m_widget;
    int m_state = 0;
};
} // namespace Orvik::AppEngine
