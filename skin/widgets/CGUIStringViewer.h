/*
 * Declares a widget for a string it only reads: the viewer is bound to a const capture, and the
 * drawer takes its text from the viewer.
 */
#pragma once

#include "skin/widgets/controls/CStringViewer.h"

#include "graphics/CTextDrawer.h"
#include "gui/CLightWidget.h"

namespace Orvik::DataModel::GUIWidgets
{
// A model string shown as text.
class CGUIStringViewer : public GUI::CLightWidget
{
public:
    CGUIStringViewer(Controls::IConstStringCapture* string, bool transparentBackground, bool autoSize);
    ~CGUIStringViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
    Controls::CStringViewer& GetViewer() { return m_viewer; }
    Graphics::CTextDrawer& GetDrawer() { return m_drawer; }

private:
    // m_drawer is constructed from this viewer, so the viewer has to be declared first.
    Controls::CStringViewer m_viewer;
    Graphics::CTextDrawer m_drawer;
};
} // namespace Orvik::DataModel::GUIWidgets
