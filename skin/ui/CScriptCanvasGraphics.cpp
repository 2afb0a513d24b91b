/*
 * Paints by running a script command on the surface it is given, and asks for a new paint when the
 * text colour changes.
 */
#include "skin/ui/CScriptCanvasGraphics.h"

#include "skin/ui/CurrentDrawSurface.h"

#include "foundation/core/ICommand.h"
#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IDrawTransform.h"

namespace Orvik::AppEngine
{
CScriptCanvasGraphics::CScriptCanvasGraphics(Core::ICommand* script, bool mouseSensitive)
    : m_script(script), m_mouseSensitive(mouseSensitive)
{
}

void CScriptCanvasGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (m_script == nullptr)
        return;
    surface.SaveState();
    // Scales the channels to the range 0 to 1: 255 becomes 1.0, 51 becomes 0.2.
    surface.GetSource().SetRGB(m_textColor.red / 255.0, m_textColor.green / 255.0, m_textColor.blue / 255.0);
    surface.GetTransform().Scale(m_scale, m_scale);
    // Draws can nest: if the script makes another canvas draw, that one must hand this surface
    // back.
    Graphics::IDrawSurface* const previous = SetCurrentDrawSurface(&surface);
    m_script->Execute();
    SetCurrentDrawSurface(previous);
    surface.RestoreState();
}

void CScriptCanvasGraphics::SetTextColor(const Core::CColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    Invalidate();
}
} // namespace Orvik::AppEngine
