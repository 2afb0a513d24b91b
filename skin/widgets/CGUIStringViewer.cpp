/*
 * Connects a string viewer to a text drawer and lets the caller choose the background; mouse
 * sensitivity stays at the base class's setting.
 */
#include "skin/widgets/CGUIStringViewer.h"

namespace Orvik::DataModel::GUIWidgets
{
CGUIStringViewer::CGUIStringViewer(Controls::IConstStringCapture* string, bool transparentBackground,
                                   bool autoSize)
    : m_viewer(string), m_drawer(m_viewer, autoSize)
{
    m_drawer.SetTransparentBackground(transparentBackground);
    ConnectGraphics();
}

CGUIStringViewer::~CGUIStringViewer()
{
    DisconnectGraphics();
}
} // namespace Orvik::DataModel::GUIWidgets
