#pragma once

#include "graphics/C2DGraphicsBase.h"

namespace Orvik::AppEngine
{
// Draws nothing: a transparent background that still takes the mouse when
// asked to.
class CEmptyGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CEmptyGraphics(bool mouseSensitive) : m_mouseSensitive(mouseSensitive) {}

    void Draw(Graphics::IDrawSurface&) override {}
    bool IsOpaque(const Core::C2DPoint&) const override { return m_mouseSensitive; }
    bool IsTransparent() const override { return true; }

private:
    bool m_mouseSensitive;
};
} // namespace Orvik::AppEngine
