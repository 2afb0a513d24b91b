#pragma once

namespace Orvik::GUI
{
class IEnableEvent;
class IEvent;
class IPositionEvent;
class ISizeEvent;

// Where a native widget's message handler sends size, move and enable.
class IWidgetBaseEventsTarget
{
public:
    virtual void OnSize(const ISizeEvent& event) = 0;
    virtual void OnMove(const IPositionEvent& event) = 0;
    virtual void OnEnable(const IEnableEvent& event) = 0;
    // No native widget calls it.
    virtual void OnEvent(const IEvent& event) = 0;
    virtual ~IWidgetBaseEventsTarget() = default;
};
} // namespace Orvik::GUI
