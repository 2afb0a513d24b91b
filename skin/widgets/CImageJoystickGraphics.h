#pragma once

#include "skin/widgets/PushableWidget.h"
#include "skin/widgets/controls/IParamViewer.h"

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CImageCatalog.h"

namespace Orvik::DataModel::GUIWidgets
{
// A thumb picture (one per state) whose centre travels over the drawer
// inset by the margins: to the right with x, upwards with y (viewers not
// owned). Only the thumb is hit; moves redraw its old and new rectangles.
class CImageJoystickGraphics : public Graphics::C2DGraphicsBase
{
public:
    CImageJoystickGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state, Controls::IParamViewer& x,
                           Controls::IParamViewer& y);
    CImageJoystickGraphics(const CImageJoystickGraphics&) = delete;
    CImageJoystickGraphics& operator=(const CImageJoystickGraphics&) = delete;
    ~CImageJoystickGraphics() override;

    // Takes both resources.
    void SetImage(int state, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask);
    void SetHMargin(int pixels);
    void SetVMargin(int pixels);
    int GetHMargin() const { return m_hMargin; }
    int GetVMargin() const { return m_vMargin; }
    // -1 takes that dimension of the normal picture.
    void SetThumbSize(int width, int height);
    Core::C2DSize GetThumbSize() const;
    Core::C2DPoint GetThumbPosition() const;
    Core::IEventProvider& GetMarginsChangedEvent() { return m_marginsChanged; }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() const override { return true; }

private:
    void OnThumbMoved();
    void OnStateChanged() { Invalidate(); }

    Core::C2DPoint m_lastThumb;
    Graphics::CDynamicImageCatalog m_images;
    Core::TIConstValue<PushableWidget::EStateValue>& m_state;
    Controls::IParamViewer& m_x;
    Controls::IParamViewer& m_y;
    int m_hMargin;
    int m_vMargin;
    Core::C2DSize m_thumbSize;
    Core::CEventProvider m_marginsChanged;
    Core::TCommand<CImageJoystickGraphics> m_thumbMoved;
    Core::TCommand<CImageJoystickGraphics> m_stateChanged;
};
} // namespace Orvik::DataModel::GUIWidgets
