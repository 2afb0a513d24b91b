#pragma once

#include "skin/widgets/CMultiBitmapLinearDrawer.h"
#include "skin/widgets/CMultiImageDrawer.h"
#include "skin/widgets/controls/IParamViewer.h"

#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"

namespace Orvik::DataModel::GUIWidgets
{
// A track and a thumb over a parameter viewer (not owned): the track is
// selected up to the viewer's position and the thumb's hot spot runs from
// its first to its last pixel; across the axis the track's centre and the
// hot spot line up. Position changes redraw only the strip between the old
// and the new fill and the thumb's two places. The derived class maps the
// widget's state to the image index of all three picture sets.
class CLinearMeterGraphicsBase : public Graphics::C2DGraphicsBase
{
public:
    CLinearMeterGraphicsBase(Controls::IParamViewer& viewer, int states);
    CLinearMeterGraphicsBase(const CLinearMeterGraphicsBase&) = delete;
    CLinearMeterGraphicsBase& operator=(const CLinearMeterGraphicsBase&) = delete;
    ~CLinearMeterGraphicsBase() override;

    CMultiBitmapLinearDrawer& GetTrack() { return m_track; }
    const CMultiBitmapLinearDrawer& GetTrack() const { return m_track; }
    Graphics::CMultiImageDrawer& GetThumb() { return m_thumb; }
    const Graphics::CMultiImageDrawer& GetThumb() const { return m_thumb; }
    // -1 is the middle of the track drawer.
    void SetCenter(int x, int y);
    // The hot spot inside the thumb picture; -1 is its middle.
    void SetThumbCenter(int x, int y);
    void SetHorizontal(bool horizontal);
    // Fits track and thumb to their pictures and takes the natural size.
    void FitToImages();

    Core::C2DPoint GetTrackOffset() const;
    Core::C2DPoint GetThumbPosition() const;
    Core::C2DSize GetNaturalSize() const;

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

protected:
    virtual int GetStateImageIndex() const = 0;
    void UpdateValue();
    void UpdateState();

private:
    Core::C2DPoint Center() const;
    Core::C2DPoint ThumbCenter() const;
    Core::C2DRectangle ThumbRectangle() const;
    // The overhang of the thumb before and after the track along the axis:
    // the hot spot pairs with the cap at the track's start in drawing order
    // (left or top), the rest of the thumb with the cap at its end.
    int OverhangStart() const;
    int OverhangEnd() const;

    Core::C2DPoint m_center{-1, -1};
    Core::C2DPoint m_thumbCenter{-1, -1};
    CMultiBitmapLinearDrawer m_track;
    Graphics::CMultiImageDrawer m_thumb;
    Controls::IParamViewer& m_viewer;
    Core::TCommand<CLinearMeterGraphicsBase> m_valueCommand;
};
} // namespace Orvik::DataModel::GUIWidgets
