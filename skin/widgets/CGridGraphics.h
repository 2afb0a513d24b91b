#pragma once

#include "foundation/core/CColor.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"

namespace Orvik::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Orvik::DataModel::GUIWidgets
{
// The grid lines of two parameter axes: a main line at every position step
// counted from the axis origin (the position of the default value), the
// origin line in a style of its own and subdivision lines between main
// lines. Lines closer than four pixels are thinned to whole multiples of the
// step, so lines of one style never merge into a fill whatever counts the
// grid is given; a continuous axis is divided about every 30 pixels. Pen
// styles are kept, lines are solid.
class CGridGraphics : public Graphics::C2DGraphicsBase
{
public:
    struct CLineStyle
    {
        Core::CColor color;
        int penStyle = 0;
        double lineWidth = 1.0;
    };

    // The axes are not owned and outlive the drawer.
    CGridGraphics(Controls::IParamViewerConfig& xAxis, Controls::IParamViewerConfig& yAxis);
    ~CGridGraphics() override;
    CGridGraphics(const CGridGraphics&) = delete;
    CGridGraphics& operator=(const CGridGraphics&) = delete;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override { return true; }
    void SetScaleFactor(double) override {}

    void SetShowX(bool show);
    void SetShowY(bool show);
    void SetColor(const Core::CColor& color);
    void SetPenStyle(int style);
    void SetLineWidth(double width);
    void SetOriginColor(const Core::CColor& color);
    void SetOriginPenStyle(int style);
    void SetOriginLineWidth(double width);
    void SetSubdivColor(const Core::CColor& color);
    void SetSubdivPenStyle(int style);
    void SetSubdivLineWidth(double width);
    void SetXSubdivCount(int count);
    void SetYSubdivCount(int count);
    int GetXSubdivCount() const { return m_xSubdivisions; }
    int GetYSubdivCount() const { return m_ySubdivisions; }

    // How far the zoomed axes overflow the drawer, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_extraPixelsChanged; }

private:
    template <class T> void Store(T& field, const T& value);
    void NotifyExtraPixels() { m_extraPixelsChanged.Notify(); }
    void Redraw() { Invalidate(); }

    Controls::IParamViewerConfig& m_xAxis;
    Controls::IParamViewerConfig& m_yAxis;
    bool m_showX = true;
    bool m_showY = true;
    CLineStyle m_main;
    CLineStyle m_origin;
    CLineStyle m_subdivision;
    Core::CEventProvider m_extraPixelsChanged;
    int m_xSubdivisions = 0;
    int m_ySubdivisions = 0;
    Core::TCommand<CGridGraphics> m_extraPixelsCommand;
    Core::TCommand<CGridGraphics> m_redrawCommand;
    double m_opacity = 1.0;
};
} // namespace Orvik::DataModel::GUIWidgets
