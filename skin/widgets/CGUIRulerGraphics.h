#pragma once

#include "datamodel/objects/CCaptureParam.h"
#include "foundation/core/CColor.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CTextDrawer.h"
#include "graphics/IFont.h"
#include "skin/widgets/controls/CParamTextViewer.h"

#include <memory>

namespace Orvik::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Orvik::DataModel::GUIWidgets
{
// Labels the positions of one parameter axis with the parameter's values as
// text, along a horizontal or a vertical strip: one label per position
// step from the axis origin, first towards position 1, then towards 0.
// Steps shorter than the longest label are widened to whole multiples, and a
// label that would still touch the one before it is left out, so labels
// never overlap whatever count its axis has; a continuous axis is divided
// about every 30 pixels of its length. The surface origin is left at the
// last label.
class CGUIRulerGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EOrientation
    {
        kHorizontal = 0,
        kVertical = 1,
    };

    // The axis is not owned and outlives the drawer.
    explicit CGUIRulerGraphics(Controls::IParamViewerConfig& axis);
    ~CGUIRulerGraphics() override;
    CGUIRulerGraphics(const CGUIRulerGraphics&) = delete;
    CGUIRulerGraphics& operator=(const CGUIRulerGraphics&) = delete;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override { return m_textDrawer.SetOpacity(opacity); }
    bool IsTransparent() const override { return true; }
    void SetScaleFactor(double scale) override { m_textDrawer.SetScaleFactor(scale); }

    void SetOrientation(int orientation);
    // Pixels left free at both ends of the strip.
    void SetMargin(int margin);
    // Labels centred on their positions, or starting there.
    void SetCentered(bool centered);
    bool IsCentered() const { return m_centered; }
    void SetColor(const Core::CColor& color);
    void SetFont(const Graphics::IFont& font);
    const Graphics::IFont& GetFont() const { return *m_font; }
    // The label formatting (format, suffix, template).
    Controls::CParamTextViewer& GetLabelText() { return m_labelText; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_textDrawer; }
    // Takes the height of the current label text, keeping the width.
    void UpdateSize();

private:
    void Redraw() { Invalidate(); }
    // Puts the value at the position into the label and rebuilds its text.
    void Label(double position);
    // The longest extent along the strip of the labels at the origin and at
    // both ends, with the gap kept between two labels.
    double LabelExtent(double origin);
    void DrawHorizontal(Graphics::IDrawSurface& surface, double step, double origin);
    void DrawVertical(Graphics::IDrawSurface& surface, double step, double origin);
    // Calls at(p, upwards) for the label positions from the origin outwards,
    // first up to 1, then down to 0, each within half a step of the strip
    // and within [low, high], the origin included; none but the origin for
    // a step of 0 or an origin too far away for whole steps to reach the
    // strip.
    template <class At> static void ForEachLabel(double origin, double step, double low, double high, At at);

    int m_orientation = kHorizontal;
    Controls::IParamViewerConfig& m_axis;
    Objects::CCaptureParam m_labelValue;
    int m_margin = 0;
    bool m_centered = true;
    Controls::CParamTextViewer m_labelText;
    Graphics::CTextDrawer m_textDrawer;
    std::unique_ptr<Graphics::IFont> m_font;
    Core::TCommand<CGUIRulerGraphics> m_redrawCommand;
};
} // namespace Orvik::DataModel::GUIWidgets
