#pragma once

#include "skin/widgets/CButtonUserControl.h"

namespace Orvik::AppEngine
{
// A parameter button's loop setting under the getter and setter names the
// published "<id>.loop" reads and writes.
class CButtonLoop
{
public:
    explicit CButtonLoop(DataModel::GUIWidgets::CButtonUserControl& control) : m_control(control) {}

    bool GetLoop() const { return m_control.IsLoop(); }
    void SetLoop(bool loop) { m_control.SetLoop(loop); }

private:
    DataModel::GUIWidgets::CButtonUserControl& m_control;
};
} // namespace Orvik::AppEngine
