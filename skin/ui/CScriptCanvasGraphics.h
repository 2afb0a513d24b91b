#pragma once

#include "foundation/core/CColor.h"
#include "foundation/core/IDisconnect.h"
#include "graphics/C2DGraphicsBase.h"

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::AppEngine
{
// A drawer whose picture is a script's: every draw runs the render script
// with the surface as the current draw surface, the text colour as source
// and the element's pixel scale applied, and puts the previous current
// surface and the surface state back afterwards.
class CScriptCanvasGraphics : public Graphics::C2DGraphicsBase, public virtual Core::IDisconnect
{
public:
    // The script belongs to the skin model and may be null.
    CScriptCanvasGraphics(Core::ICommand* script, bool mouseSensitive);

    void Draw(Graphics::IDrawSurface& surface) override;
    bool IsOpaque(const Core::C2DPoint&) const override { return m_mouseSensitive; }
    // True when the script applies the widget's opacity itself.
    bool SetOpacity(double) override { return m_scriptHandlesOpacity; }
    bool IsTransparent() const override { return m_transparent; }
    // Forgets the script: the canvas draws nothing from then on.
    void Disconnect() override { m_script = nullptr; }

    void SetScriptHandlesOpacity(bool handles) { m_scriptHandlesOpacity = handles; }
    void SetScale(double scale) { m_scale = scale; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    const Core::CColor& GetTextColor() const { return m_textColor; }
    // Redraws when the colour changed.
    void SetTextColor(const Core::CColor& color);
    // Asks the widget to paint again, which runs the script again.
    void Redraw() { Invalidate(); }

private:
    bool m_scriptHandlesOpacity = false;
    double m_scale = 1.0;
    bool m_transparent = true;
    Core::ICommand* m_script;
    Core::CColor m_textColor;
    const bool m_mouseSensitive;
};
} // namespace Orvik::AppEngine
