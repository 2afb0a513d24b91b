/*
 * Feeds a read-only parameter viewer and the widget's state to the film strip graphics, starting
 * with two frames.
 */
#include "skin/widgets/CGUIImageParamMeter.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamMeter::CGUIImageParamMeter(Controls::IConstParamCapture* param)
    : m_viewer(param), m_state(*this), m_graphics(m_viewer, m_state)
{
    ConnectGraphics();
    SetMouseSensitive(false);
    m_graphics.SetImagesCount(2);
}

CGUIImageParamMeter::~CGUIImageParamMeter()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
