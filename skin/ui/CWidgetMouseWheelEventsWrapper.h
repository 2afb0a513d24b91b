/*
 * Offers a widget's wheel movement as two notifications without arguments, so the direction is
 * told by which one fires and the amount by how often.
 */
#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "gui/IMouseWheelEvent.h"

namespace Orvik::GUI
{
class IWidgetBase;
}

namespace Orvik::AppEngine
{
// An up or down event per wheel notch over a widget.
class CWidgetMouseWheelEventsWrapper
{
public:
    explicit CWidgetMouseWheelEventsWrapper(GUI::IWidgetBase* widget);
    // The connected listener is bound to this object's address, so a copy could not share it.
    CWidgetMouseWheelEventsWrapper(const CWidgetMouseWheelEventsWrapper&) = delete;
    CWidgetMouseWheelEventsWrapper& operator=(const CWidgetMouseWheelEventsWrapper&) = delete;
    ~CWidgetMouseWheelEventsWrapper();

    Core::CEventProvider& GetWheelUpEvent() { return m_up; }
    Core::CEventProvider& GetWheelDownEvent() { return m_down; }

private:
    void OnWheel(const GUI::IMouseWheelEvent& event);

    Core::CEventProvider m_up;
    Core::CEventProvider m_down;
    Core::TArgCommand<CWidgetMouseWheelEventsWrapper, const GUI::IMouseWheelEvent&> m_listener;
    // Not owned; the destructor still reaches through it to disconnect.
    GUI::IWidgetBase* m_widget;
};
} // namespace Orvik::AppEngine
