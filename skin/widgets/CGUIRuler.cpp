/*
 * Passes the axis configuration to the ruler graphics and turns mouse input off for the widget.
 */
#include "skin/widgets/CGUIRuler.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIRuler::CGUIRuler(const Objects::IConstParamInfo* info) : m_config(info), m_graphics(m_config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIRuler::~CGUIRuler()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
