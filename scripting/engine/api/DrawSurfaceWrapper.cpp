/*
 * Wraps a drawing surface for scripts in two forms: one borrowed for a run, and one owned that
 * draws into a bitmap. Both are built by the same private constructor. Access guards the surface
 * by checking the thread first and then whether the surface still lives.
 */
#include "scripting/engine/api/DrawSurfaceWrapper.h"

#include "graphics/IDrawSurface.h"
#include "scripting/engine/api/BitmapWrapper.h"
#include "skin/ui/CurrentDrawSurface.h"

namespace Orvik::AngelScriptEngine
{
void CDrawViewBase::AddRef()
{
    // A handle to a view thus keeps the whole context alive, since the view has no count of its
    // own.
    m_context.AddRef();
}

void CDrawViewBase::Release()
{
    m_context.Release();
}

Graphics::IDrawSurface* CDrawViewBase::AccessSurface() const
{
    return m_context.Access();
}

DrawSurfaceWrapper::DrawSurfaceWrapper(Graphics::IDrawSurface& current,
                                       std::shared_ptr<const std::atomic<bool>> runLife)
    : DrawSurfaceWrapper(current, std::unique_ptr<Graphics::IDrawSurface>(), nullptr, std::move(runLife))
{
}

// The private constructor takes the pointer by rvalue reference, so nothing is moved until m_owned
// is set, and *surface is valid whichever argument is evaluated first.
DrawSurfaceWrapper::DrawSurfaceWrapper(std::unique_ptr<Graphics::IDrawSurface> surface, BitmapWrapper& bitmap)
    : DrawSurfaceWrapper(*surface, std::move(surface), &bitmap, nullptr)
{
    bitmap.AddRef();
}

DrawSurfaceWrapper::DrawSurfaceWrapper(Graphics::IDrawSurface& surface,
                                       std::unique_ptr<Graphics::IDrawSurface>&& owned, BitmapWrapper* bitmap,
                                       std::shared_ptr<const std::atomic<bool>> runLife)
    : settings(*this, &Graphics::IDrawSurface::GetSettings), path(*this, &Graphics::IDrawSurface::GetPath),
      source(*this, &Graphics::IDrawSurface::GetSource), mask(*this, &Graphics::IDrawSurface::GetMask),
      transform(*this, &Graphics::IDrawSurface::GetTransform), font(*this, &Graphics::IDrawSurface::GetFont),
      patterns(*this, &Graphics::IDrawSurface::GetPatterns), m_surface(surface), m_owned(std::move(owned)),
      m_bitmap(bitmap), m_runLife(std::move(runLife))
{
}

// The surface goes before the bitmap it draws into.
DrawSurfaceWrapper::~DrawSurfaceWrapper()
{
    m_owned.reset();
    if (m_bitmap != nullptr)
    {
        m_bitmap->Release();
    }
}

bool DrawSurfaceWrapper::IsAlive() const
{
    // An owned surface lives as long as the wrapper. A borrowed one needs its run's flag to be
    // true and must also be the current surface, so a context the script has kept goes dead as
    // soon as either fails.
    return m_owned != nullptr ||
           (m_runLife != nullptr && m_runLife->load() && AppEngine::GetCurrentDrawSurface() == &m_surface);
}

Graphics::IDrawSurface* DrawSurfaceWrapper::Access() const
{
    if (!MayAccess())
    {
        return nullptr;
    }
    if (!IsAlive())
    {
        Raise(kDeadObject);
        return nullptr;
    }
    return &m_surface;
}
} // namespace Orvik::AngelScriptEngine
