#pragma once

#include "foundation/core/CColor.h"
#include "foundation/core/TCommand.h"
#include "graphics/opengl/C3DObjectBase.h"
#include "skin/widgets/CHSVColorGradient.h"
#include "skin/widgets/controls/CSurfaceViewer.h"

#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
enum E3DDrawStyle : int
{
    k3DDrawPoints = 0,
    k3DDrawWireframe = 1,
    k3DDrawSolid = 2,
};

// A surface drawn as a mesh of quadrilaterals over its X and Y positions,
// at the height of its Z position and coloured by it through a two-colour
// gradient, which limits the value to [0, 1]. 128 samples along an axis that defines no positions count.
class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
{
public:
    explicit C3DColorSurface(Controls::ISurfaceCapture* surface);
    ~C3DColorSurface() override;

    Controls::CSurfaceViewer& GetSurfaceViewer() { return m_viewer; }

    // 0 points, 1 wireframe, anything else solid.
    void SetDrawStyle(int style);
    int GetDrawStyle() const { return m_drawStyle; }
    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);

protected:
    // Each sample is evaluated and coloured once and the mesh is drawn a
    // column pair at a time, as a quad strip from vertex arrays. The quads
    // are drawn without polygon smoothing; the polygon mode, smoothing and
    // vertex array states are restored.
    void DrawObject() override;

private:
    // A sample as the vertex arrays read it.
    struct CMeshVertex
    {
        float x, y, z;
        float red, green, blue, alpha;
    };

    CMeshVertex MakeVertex(double x, double y, double value) const;

    Controls::CSurfaceViewer m_viewer;
    Core::CColor m_lowColor{0, 0, 0};
    Core::CColor m_highColor{255, 255, 255};
    int m_drawStyle = k3DDrawSolid;
    CHSVColorGradient m_gradient;
    std::vector<CMeshVertex> m_strip;
    Core::TCommand<C3DColorSurface> m_changed;
};
} // namespace Orvik::DataModel::GUIWidgets
