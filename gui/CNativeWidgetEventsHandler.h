#pragma once

#include "gui/IWidgetEventsTarget.h"

namespace Orvik::GUI
{
class IWindowProc;

// The default events target of a native widget: creation succeeds, and
// destroy, size, move and enable go on to the default window procedure.
class CNativeWidgetEventsHandler : public virtual IWidgetEventsTarget
{
public:
    explicit CNativeWidgetEventsHandler(IWindowProc& windowProc) : m_windowProc(windowProc) {}
    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnEvent(const IEvent& event) override;
    bool OnCreate(const IEvent&) override { return true; }
    void OnDestroy(const IEvent& event) override;
    void OnTopLevelChanged(const IEvent&) override {}

private:
    void PassOn(const IEvent& event);

    IWindowProc& m_windowProc;
};
} // namespace Orvik::GUI
