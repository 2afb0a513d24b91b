/*
 * Passes pattern calls from scripts on to a native pattern, each after asking the context whether
 * it may still be used. A call on a dead context or from another thread does nothing beyond the
 * script exception raised by the context. Each wrapper holds a reference on its context, so the
 * reference member stays valid for the wrapper's whole life.
 */
#include "scripting/engine/api/DrawPatternWrapper.h"

#include "graphics/IGradientDrawPattern.h"
#include "scripting/engine/api/DrawSurfaceWrapper.h"

namespace Orvik::AngelScriptEngine
{
DrawPatternWrapper::DrawPatternWrapper(std::unique_ptr<Graphics::IDrawPattern> pattern,
                                       DrawSurfaceWrapper& context)
    : m_pattern(std::move(pattern)), m_context(context)
{
    context.AddRef();
}

// The pattern goes before the surface that made it.
DrawPatternWrapper::~DrawPatternWrapper()
{
    // A member would be destroyed only after this body, when Release may already have deleted the
    // context and its surface.
    m_pattern.reset();
    m_context.Release();
}

bool DrawPatternWrapper::Access() const
{
    return m_context.Access() != nullptr;
}

void DrawPatternWrapper::SelectAsSource()
{
    if (Access())
    {
        m_pattern->SelectAsSource();
    }
}

void DrawPatternWrapper::SelectAsMask()
{
    if (Access())
    {
        m_pattern->SelectAsMask();
    }
}

void DrawPatternWrapper::SetExtend(int extend)
{
    if (Access())
    {
        m_pattern->SetExtend(extend);
    }
}

void DrawPatternWrapper::SetFilter(int filter)
{
    if (Access())
    {
        m_pattern->SetFilter(filter);
    }
}

// Both pointers name the same object: the base owns it, and m_gradient only reaches the calls the
// base type lacks.
GradientDrawPatternWrapper::GradientDrawPatternWrapper(Graphics::IGradientDrawPattern* gradient,
                                                       DrawSurfaceWrapper& context)
    : DrawPatternWrapper(std::unique_ptr<Graphics::IDrawPattern>(gradient), context), m_gradient(gradient)
{
}

void GradientDrawPatternWrapper::AddColorStopRGB(double offset, double red, double green, double blue)
{
    if (Access())
    {
        m_gradient->AddColorStopRGB(offset, red, green, blue);
    }
}

void GradientDrawPatternWrapper::AddColorStopRGBA(double offset, double red, double green, double blue,
                                                  double alpha)
{
    if (Access())
    {
        m_gradient->AddColorStopRGBA(offset, red, green, blue, alpha);
    }
}
} // namespace Orvik::AngelScriptEngine
