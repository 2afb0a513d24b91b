/*
 * Builds the legend's graphics on its own axis configuration and keeps them connected from
 * construction to destruction.
 */
#include "skin/widgets/CGUIColorScaleViewer.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIColorScaleViewer::CGUIColorScaleViewer(const Objects::IConstParamInfo* info)
    : m_config(info), m_graphics(m_config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
