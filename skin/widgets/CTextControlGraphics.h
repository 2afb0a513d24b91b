/*
 * Wraps a text drawer as a graphics whose colour depends on a widget state. Drawing, hit testing,
 * opacity and scaling go straight to the drawer, while its size and redraw events come back
 * through commands owned here. A third command follows the state and recolours the text.
 */
#pragma once

#include "skin/widgets/PushableWidget.h"

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/CColor.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CTextDrawer.h"

#include <array>

namespace Orvik::DataModel::GUIWidgets
{
// A text drawn in the colour of the widget's state (not owned); the
// graphics takes the text drawer's size.
class CTextControlGraphics : public Graphics::C2DGraphicsBase
{
public:
    CTextControlGraphics(Core::TIConstValue<const char*>& text,
                         Core::TIConstValue<PushableWidget::EStateValue>& state, bool autoSize);
    CTextControlGraphics(const CTextControlGraphics&) = delete;
    CTextControlGraphics& operator=(const CTextControlGraphics&) = delete;
    ~CTextControlGraphics() override;

    // A state outside 0..4 is ignored.
    void SetStateTextColor(int state, const Core::CColor& color);
    Graphics::CTextDrawer& GetTextDrawer() { return m_text; }

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override { m_text.Draw(surface); }
    bool IsOpaque(const Core::C2DPoint& point) const override { return m_text.IsOpaque(point); }
    bool SetOpacity(double opacity) override { return m_text.SetOpacity(opacity); }
    bool IsTransparent() const override { return m_text.IsTransparent(); }
    void SetScaleFactor(double scale) override { m_text.SetScaleFactor(scale); }

private:
    void ApplyStateColor();
    // Calls the base directly: going through the override would write the size back into the
    // drawer that just reported it.
    void OnTextSizeChanged() { C2DGraphicsBase::SetSize(m_text.GetSize()); }
    // The text drawer asks for its whole area.
    void ForwardRedraw(const Core::C2DRectangle&) { Invalidate(); }

    // Destroyed after the commands below it, so the destructor has to unhook them from its events
    // first.
    Graphics::CTextDrawer m_text;
    // One colour for each state, all black until set.
    std::array<Core::CColor, PushableWidget::kStateCount> m_colors;
    Core::TArgCommand<CTextControlGraphics, const Core::C2DRectangle&> m_redrawRelay;
    Core::TCommand<CTextControlGraphics> m_stateCommand;
    Core::TCommand<CTextControlGraphics> m_sizeCommand;
    // Must outlive this object, whose destructor still detaches from it.
    Core::TIConstValue<PushableWidget::EStateValue>& m_state;
};
} // namespace Orvik::DataModel::GUIWidgets
