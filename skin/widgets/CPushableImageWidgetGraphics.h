/*
 * Declares a graphics object that wraps a multi-image drawer: drawing, opacity and hit tests go
 * straight to the drawer, while the picture follows an observed state value. The state is held by
 * reference and must outlive this object, since the destructor still removes a listener from it.
 * Copying is ruled out because both commands are bound to this one instance.
 */
#pragma once

#include "skin/widgets/CMultiImageDrawer.h"
#include "skin/widgets/PushableWidget.h"

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"

namespace Orvik::DataModel::GUIWidgets
{
// One image per state value (not owned), shown as the state changes.
class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CPushableImageWidgetGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state);
    CPushableImageWidgetGraphics(const CPushableImageWidgetGraphics&) = delete;
    CPushableImageWidgetGraphics& operator=(const CPushableImageWidgetGraphics&) = delete;
    ~CPushableImageWidgetGraphics() override;

    // Takes both resources.
    void SetImage(PushableWidget::EStateValue state, Graphics::ISharedImageResource* image,
                  Graphics::ISharedImageResource* mask);
    void FitToImages();
    int GetShownState() const { return m_drawer.GetIndex(); }

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override { m_drawer.Draw(surface); }
    bool IsOpaque(const Core::C2DPoint& point) const override { return m_drawer.IsOpaque(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool IsTransparent() const override { return m_drawer.IsTransparent(); }

private:
    // The enum value serves directly as the image index, so SetImage and this method must number
    // the pictures alike.
    void Update() { m_drawer.SetIndex(m_state.GetValue()); }
    // The drawer always asks for its whole area.
    void ForwardRedraw(const Core::C2DRectangle&) { Invalidate(); }

    Core::TIConstValue<PushableWidget::EStateValue>& m_state;
    Graphics::CMultiImageDrawer m_drawer;
    // Both commands are registered by address, so the destructor has to take them off the events
    // before they go.
    Core::TCommand<CPushableImageWidgetGraphics> m_updateCommand;
    Core::TArgCommand<CPushableImageWidgetGraphics, const Core::C2DRectangle&> m_redrawForwarder;
};
} // namespace Orvik::DataModel::GUIWidgets
