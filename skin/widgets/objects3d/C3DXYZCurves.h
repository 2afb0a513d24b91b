#pragma once

#include "foundation/core/CColor.h"
#include "foundation/core/TCommand.h"
#include "graphics/opengl/C3DObjectBase.h"
#include "skin/widgets/controls/CCurveViewer.h"

#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
// A curve in space from two curves sampled over their input ranges: x from
// the first, y from the second, z the mean of the two input positions, with
// a half-transparent curtain down to the outputs' default positions.
class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
{
public:
    // The most points drawn, whatever count a skin sets.
    static constexpr int kMaxPoints = 65536;

    C3DXYZCurves(Controls::ICurveCapture* x, Controls::ICurveCapture* y);
    ~C3DXYZCurves() override;

    Controls::CCurveViewer& GetXCurveViewer() { return m_x; }
    Controls::CCurveViewer& GetYCurveViewer() { return m_y; }

    void SetColor(const Core::CColor& color);
    const Core::CColor& GetColor() const { return m_color; }
    void SetPositionsCount(int count);
    int GetPositionsCount() const { return m_positionsCount; }

protected:
    void DrawObject() override;

private:
    Controls::CCurveViewer m_x;
    Controls::CCurveViewer m_y;
    Core::CColor m_color{0, 0, 0};
    int m_positionsCount = 1024;
    // x, y, z of each point of the frame being drawn.
    std::vector<float> m_points;
    Core::TCommand<C3DXYZCurves> m_changed;
};
} // namespace Orvik::DataModel::GUIWidgets
