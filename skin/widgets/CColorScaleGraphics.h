#pragma once

#include "skin/widgets/CHSVColorGradient.h"
#include "skin/widgets/controls/IParamViewerConfig.h"

#include "foundation/core/CColor.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CDIBBitmap.h"

namespace Orvik::DataModel::GUIWidgets
{
// The colour legend of an axis (not owned): a strip whose colour at each
// position is the gradient's colour of the axis value there, sampled once
// per pixel (at most kMaxColorMapSamples) or once per visible position, and
// stretched bilinearly over the drawer, its edges extended so that they stay
// opaque. It applies the opacity itself and
// covers its whole rectangle.
class CColorScaleGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CColorScaleGraphics(Controls::IParamViewerConfig& axis);
    CColorScaleGraphics(const CColorScaleGraphics&) = delete;
    CColorScaleGraphics& operator=(const CColorScaleGraphics&) = delete;
    ~CColorScaleGraphics() override;

    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);
    // 0: position 0 at the left; 1: position 0 at the bottom.
    void SetOrientation(int orientation);
    // The samples of the last draw.
    int GetSampleCount() const { return m_count; }
    const Graphics::CDIBBitmap& GetStrip() const { return m_strip; }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override { return false; }

private:
    void Redraw() { Invalidate(); }
    void FillStrip();

    Core::TCommand<CColorScaleGraphics> m_redrawCommand;
    int m_orientation;
    Controls::IParamViewerConfig& m_axis;
    CHSVColorGradient m_gradient;
    Graphics::CDIBBitmap m_strip;
    double m_opacity;
    int m_count;
};
} // namespace Orvik::DataModel::GUIWidgets
