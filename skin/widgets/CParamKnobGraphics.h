#pragma once

#include "skin/widgets/PushableWidget.h"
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
// Shows a parameter as one frame of a film strip: the frame follows the
// viewer's position, the strip the widget's state (one strip per state
// value). Neither is owned.
class CParamKnobGraphics : public Graphics::C2DGraphicsBase
{
public:
    CParamKnobGraphics(Controls::IParamViewer& viewer,
                       Core::TIConstValue<PushableWidget::EStateValue>& state);
    CParamKnobGraphics(const CParamKnobGraphics&) = delete;
    CParamKnobGraphics& operator=(const CParamKnobGraphics&) = delete;
    ~CParamKnobGraphics() override;

    // Also the viewer's positions count; a count below 1 counts as 1.
    void SetImagesCount(int count);
    int GetImagesCount() const { return m_framesCount; }
    // Takes both resources.
    void SetImage(PushableWidget::EStateValue state, Graphics::ISharedImageResource* image,
                  Graphics::ISharedImageResource* mask);
    void SetImageOrientation(bool horizontal);
    void FitToImages();
    void UpdateFrame();
    int GetFrame() const { return m_frame; }

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override { m_drawer.Draw(surface); }
    bool IsOpaque(const Core::C2DPoint& point) const override { return m_drawer.IsOpaque(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool IsTransparent() const override { return m_drawer.IsTransparent(); }

private:
    // The strip drawer always asks for its whole area.
    void ForwardRedraw(const Core::C2DRectangle&) { Invalidate(); }

    Controls::IParamViewer& m_viewer;
    Core::TIConstValue<PushableWidget::EStateValue>& m_state;
    Graphics::CMultiFilmStripDrawer m_drawer;
    Core::TCommand<CParamKnobGraphics> m_updateCommand;
    Core::TArgCommand<CParamKnobGraphics, const Core::C2DRectangle&> m_redrawForwarder;
    int m_framesCount;
    int m_frame;
};
} // namespace Orvik::DataModel::GUIWidgets
