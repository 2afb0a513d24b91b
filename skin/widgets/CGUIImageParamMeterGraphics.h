#pragma once

#include "skin/widgets/InactiveWidget.h"
#include "skin/widgets/controls/IParamViewer.h"

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CMultiFilmStripDrawer.h"

namespace Orvik::Graphics
{
class ISharedImageResource;
}

namespace Orvik::DataModel::GUIWidgets
{
// Shows a parameter as one frame of a film strip, with one strip for the
// normal and one for the disabled look. Neither the viewer nor the state is
// owned. Redraws are asked for only when the frame or the picture changes.
class CGUIImageParamMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                Core::TIConstValue<InactiveWidget::EStateValue>& state);
    CGUIImageParamMeterGraphics(const CGUIImageParamMeterGraphics&) = delete;
    CGUIImageParamMeterGraphics& operator=(const CGUIImageParamMeterGraphics&) = delete;
    ~CGUIImageParamMeterGraphics() override;

    // Frames per strip, also the viewer's positions count. Below 1 the
    // meter draws nothing.
    void SetImagesCount(int count);
    int GetImagesCount() const { return m_framesCount; }
    // Takes both resources; an index outside the two states deletes them.
    void SetStateImage(int index, Graphics::ISharedImageResource* image,
                       Graphics::ISharedImageResource* mask);
    void SetStripOrientation(bool vertical);
    // Sizes the drawer to one frame of the largest strip.
    void FitToImages();
    int GetFrame() const { return m_frame; }

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool IsTransparent() const override { return m_drawer.IsTransparent(); }

private:
    void Update();
    void ForwardRedraw(const Core::C2DRectangle& rectangle);

    Controls::IParamViewer& m_viewer;
    Core::TIConstValue<InactiveWidget::EStateValue>& m_state;
    Graphics::CMultiFilmStripDrawer m_drawer;
    int m_framesCount;
    int m_frame;
    Core::TCommand<CGUIImageParamMeterGraphics> m_updateCommand;
    Core::TArgCommand<CGUIImageParamMeterGraphics, const Core::C2DRectangle&> m_redrawForwarder;
};
} // namespace Orvik::DataModel::GUIWidgets
