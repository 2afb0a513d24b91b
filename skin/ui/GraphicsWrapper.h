#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TArgEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/graphics/I2DGraphics.h"

#include <memory>

namespace Orvik::AppEngine
{
// The replaceable background of the skin's root: it draws its inner graphics
// (owned), relays its redraw and size events and keeps its own size, so that
// a new background neither resizes the root nor loses its size.
class GraphicsWrapper : public virtual Graphics::I2DGraphics
{
public:
    GraphicsWrapper();
    GraphicsWrapper(const GraphicsWrapper&) = delete;
    GraphicsWrapper& operator=(const GraphicsWrapper&) = delete;
    ~GraphicsWrapper() override;

    // Deletes the previous inner graphics; null draws nothing.
    void SetInner(Graphics::I2DGraphics* inner);
    Graphics::I2DGraphics* GetInner() const { return m_inner.get(); }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
    void SetSize(const Core::C2DSize& size) override;
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawRequestEvent() override { return m_redraw; }
    Graphics::I2DDrawer& GetDrawer() override { return *this; }
    bool IsTransparent() const override;
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                         const Core::C2DRectangle& clip) override;
    void SetScaleFactor(double scale) override;

private:
    void OnInnerRedraw(const Core::C2DRectangle& rect) { m_redraw.Notify(rect); }
    void Disconnect();

    std::unique_ptr<Graphics::I2DGraphics> m_inner;
    Core::C2DSize m_size;
    Core::CEventProvider m_sizeChanged;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redraw;
    Core::TArgCommand<GraphicsWrapper, const Core::C2DRectangle&> m_redrawRelay;
};
} // namespace Orvik::AppEngine
