/*
 * Feeds a read-only parameter viewer and the widget's state to the meter graphics, and turns mouse
 * input off.
 */
#include "skin/widgets/CGUIImageParamLinearMeter.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(Controls::IConstParamCapture* param)
    : m_viewer(param), m_state(*this), m_graphics(m_viewer, m_state)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
