#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"
#include "foundation/graphics/I2DGraphics.h"

namespace Orvik::Graphics
{
// The base of drawers: the size with its change event, the redraw request
// and the clip exclusion of opaque drawers. Drawing, the opaque-at-point
// test and the transparency test are the derived drawer's; opacity is left
// to the widget unless the drawer takes it.
class C2DGraphicsBase : public virtual I2DGraphics
{
public:
    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
    // A negative width or height is stored as 0; an equal size changes
    // nothing.
    void SetSize(const Core::C2DSize& size) override;
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawRequestEvent() override { return m_redraw; }
    I2DDrawer& GetDrawer() override { return *this; }
    void ExcludeFromClip(IDrawSurface& surface, const Core::C2DPoint& offset,
                         const Core::C2DRectangle& clip) override;
    void SetScaleFactor(double) override {}
    bool SetOpacity(double) override { return false; }

protected:
    // Asks for a redraw of the whole drawer.
    void Invalidate();

private:
    Core::C2DSize m_size;
    Core::CEventProvider m_sizeChanged;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redraw;
};
} // namespace Orvik::Graphics
