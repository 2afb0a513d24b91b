#pragma once

#include "skin/widgets/controls/IParamControl.h"

namespace Orvik::AppEngine
{
// A parameter control's position as the published "<id>.value" reads and
// writes it, with the control's own gesture bracket.
class CControlValue
{
public:
    explicit CControlValue(DataModel::Controls::IParamControl& control) : m_control(control) {}

    double GetPosition() const { return m_control.GetPosition(); }
    void SetPosition(double position) { m_control.SetPosition(position); }
    Core::IEventProvider& GetPositionChangedEvent() { return m_control.GetPositionChangedEvent(); }
    Core::ICapture& GetCapture() { return m_control; }

private:
    DataModel::Controls::IParamControl& m_control;
};
} // namespace Orvik::AppEngine
