#pragma once

#include "scripting/engine/api/CThreadBoundObject.h"

#include <atomic>
#include <memory>

namespace Orvik::Graphics
{
class IDrawFont;
class IDrawPath;
class IDrawPatternFactory;
class IDrawPatternSelect;
class IDrawSettings;
class IDrawSurface;
class IDrawTransform;
} // namespace Orvik::Graphics

namespace Orvik::AngelScriptEngine
{
class BitmapWrapper;
class DrawSurfaceWrapper;

// A view of a Context's surface as a script handle: it counts on its Context
// and reaches the view only while the Context's surface lives.
class CDrawViewBase
{
public:
    explicit CDrawViewBase(DrawSurfaceWrapper& context) : m_context(context) {}
    CDrawViewBase(const CDrawViewBase&) = delete;
    CDrawViewBase& operator=(const CDrawViewBase&) = delete;

    void AddRef();
    void Release();
    DrawSurfaceWrapper& GetContext() const { return m_context; }

protected:
    Graphics::IDrawSurface* AccessSurface() const;

private:
    DrawSurfaceWrapper& m_context;
};

template <class V> class TDrawView : public CDrawViewBase
{
public:
    using Getter = V& (Graphics::IDrawSurface::*)();

    TDrawView(DrawSurfaceWrapper& context, Getter getter) : CDrawViewBase(context), m_getter(getter) {}

    // The surface's view, or null (raised) when the surface is gone or the
    // thread may not use it.
    V* Access() const
    {
        Graphics::IDrawSurface* surface = AccessSurface();
        return surface != nullptr ? &(surface->*m_getter)() : nullptr;
    }

private:
    const Getter m_getter;
};

// The script type "Context": a surface with its seven views. A Context over
// the canvas surface lives as long as the script run that asked for it, and
// only while that surface is current; one built on a bitmap owns its surface
// and keeps the bitmap. Calls on a dead Context raise and draw nothing.
class DrawSurfaceWrapper : public CThreadBoundObject
{
public:
    // Over the current surface of a run; runLife turns false when the run ends.
    DrawSurfaceWrapper(Graphics::IDrawSurface& current, std::shared_ptr<const std::atomic<bool>> runLife);
    // Owns the surface, which draws into the bitmap.
    DrawSurfaceWrapper(std::unique_ptr<Graphics::IDrawSurface> surface, BitmapWrapper& bitmap);

    // The surface, or null (raised) when it is gone or the thread may not use it.
    Graphics::IDrawSurface* Access() const;

    TDrawView<Graphics::IDrawSettings> settings;
    TDrawView<Graphics::IDrawPath> path;
    TDrawView<Graphics::IDrawPatternSelect> source;
    TDrawView<Graphics::IDrawPatternSelect> mask;
    TDrawView<Graphics::IDrawTransform> transform;
    TDrawView<Graphics::IDrawFont> font;
    TDrawView<Graphics::IDrawPatternFactory> patterns;

private:
    DrawSurfaceWrapper(Graphics::IDrawSurface& surface, std::unique_ptr<Graphics::IDrawSurface>&& owned,
                       BitmapWrapper* bitmap, std::shared_ptr<const std::atomic<bool>> runLife);
    ~DrawSurfaceWrapper() override;
    bool IsAlive() const;

    Graphics::IDrawSurface& m_surface;
    std::unique_ptr<Graphics::IDrawSurface> m_owned;
    BitmapWrapper* const m_bitmap;
    const std::shared_ptr<const std::atomic<bool>> m_runLife;
};
} // namespace Orvik::AngelScriptEngine
