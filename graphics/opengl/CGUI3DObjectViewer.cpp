/*
 * Links an owned object tree to the camera view, so that a change reaching the root leads to a
 * repaint.
 */
#include "graphics/opengl/CGUI3DObjectViewer.h"

namespace Orvik::GUI::OpenGL
{
CGUI3DObjectViewer::CGUI3DObjectViewer(I3DObject* root)
    : m_root(root), m_redraw(this, &CGUI3DObjectViewer::Redraw)
{
    m_root->GetChangedEvent().Connect(&m_redraw);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer()
{
    // Must precede the delete, which ends the event too.
    m_root->GetChangedEvent().RemoveAllOf(&m_redraw);
    delete m_root;
}

void CGUI3DObjectViewer::Redraw()
{
    Invalidate();
}

void CGUI3DObjectViewer::DrawScene()
{
    if (m_root->IsVisible())
    {
        m_root->Draw();
    }
}
} // namespace Orvik::GUI::OpenGL
