#pragma once

#include "foundation/core/IDisconnect.h"
#include "graphics/opengl/C3DObjectBase.h"

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::AppEngine
{
// A 3D object drawn by a render script with the script OpenGL API, in its
// own translated frame, before its children.
class C3DGLScriptObject : public GUI::OpenGL::C3DObjectBase, public virtual Core::IDisconnect
{
public:
    // The script belongs to the skin model and may be null.
    explicit C3DGLScriptObject(Core::ICommand* script) : m_script(script) {}

    // Forgets the script: from then on only the children draw.
    void Disconnect() override { m_script = nullptr; }
    // Reports a change while visible, so that the view repaints and the
    // script runs again.
    void Invalidate() { NotifyIfVisible(); }

protected:
    void DrawObject() override;

private:
    // The one place where the render script runs.
    void RunRenderScript();

    Core::ICommand* m_script;
};
} // namespace Orvik::AppEngine
