#pragma once

#include "scripting/engine/api/CThreadBoundObject.h"

#include <memory>

namespace Orvik::Graphics
{
class IDrawPattern;
class IGradientDrawPattern;
} // namespace Orvik::Graphics

namespace Orvik::AngelScriptEngine
{
class DrawSurfaceWrapper;

// The script type "DrawPattern": an owned pattern of a Context's surface. It
// keeps its Context and acts only while that Context's surface lives.
class DrawPatternWrapper : public CThreadBoundObject
{
public:
    DrawPatternWrapper(std::unique_ptr<Graphics::IDrawPattern> pattern, DrawSurfaceWrapper& context);

    void SelectAsSource();
    void SelectAsMask();
    void SetExtend(int extend);
    void SetFilter(int filter);

protected:
    ~DrawPatternWrapper() override;
    // Whether the Context's surface lives; raises otherwise.
    bool Access() const;

private:
    std::unique_ptr<Graphics::IDrawPattern> m_pattern;
    DrawSurfaceWrapper& m_context;
};

// The script type "GradientDrawPattern": a gradient, deleted once through
// its pattern view.
class GradientDrawPatternWrapper : public DrawPatternWrapper
{
public:
    GradientDrawPatternWrapper(Graphics::IGradientDrawPattern* gradient, DrawSurfaceWrapper& context);

    void AddColorStopRGB(double offset, double red, double green, double blue);
    void AddColorStopRGBA(double offset, double red, double green, double blue, double alpha);

private:
    Graphics::IGradientDrawPattern* const m_gradient;
};
} // namespace Orvik::AngelScriptEngine
