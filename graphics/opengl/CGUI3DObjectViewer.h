#pragma once

#include "foundation/core/TCommand.h"
#include "graphics/opengl/COpenGLWidget.h"
#include "graphics/opengl/I3DObject.h"

namespace Orvik::GUI::OpenGL
{
// The camera widget whose scene is a tree of 3D objects: a change that
// reaches the root repaints the view.
class CGUI3DObjectViewer : public COpenGLWidget
{
public:
    // Takes ownership of the root (never null).
    explicit CGUI3DObjectViewer(I3DObject* root);
    ~CGUI3DObjectViewer() override;

    I3DObject& GetRoot() { return *m_root; }

protected:
    void DrawScene() override;

private:
    void Redraw();

    I3DObject* const m_root;
    Core::TCommand<CGUI3DObjectViewer> m_redraw;
};
} // namespace Orvik::GUI::OpenGL
