/*
 * Passes widget events unchanged to a target that can be swapped while the forwarder stays in
 * place. The target is not owned and must outlive its use here.
 */
#pragma once

#include "gui/IWidgetEventsTarget.h"

namespace Orvik::GUI
{
// Forwards every handler to another target.
class CWidgetEventsTarget : public virtual IWidgetEventsTarget
{
public:
    explicit CWidgetEventsTarget(IWidgetEventsTarget& target) : m_target(&target) {}
    void SetTarget(IWidgetEventsTarget& target) { m_target = &target; }
    void OnSize(const ISizeEvent& event) override { m_target->OnSize(event); }
    void OnMove(const IPositionEvent& event) override { m_target->OnMove(event); }
    void OnEnable(const IEnableEvent& event) override { m_target->OnEnable(event); }
    void OnEvent(const IEvent& event) override { m_target->OnEvent(event); }
    // The target's answer goes back to the caller as it is.
    bool OnCreate(const IEvent& event) override { return m_target->OnCreate(event); }
    void OnDestroy(const IEvent& event) override { m_target->OnDestroy(event); }
    void OnTopLevelChanged(const IEvent& event) override { m_target->OnTopLevelChanged(event); }

private:
    // A pointer rather than a reference, so that SetTarget can change it; both ways of setting it
    // take a reference.
    IWidgetEventsTarget* m_target;
};
} // namespace Orvik::GUI
