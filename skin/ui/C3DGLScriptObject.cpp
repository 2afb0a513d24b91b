/*
 * Runs the render script at each draw and does nothing once the script is gone.
 */
#include "skin/ui/C3DGLScriptObject.h"

#include "foundation/core/ICommand.h"

namespace Orvik::AppEngine
{
void C3DGLScriptObject::DrawObject()
{
    if (m_script != nullptr)
        RunRenderScript();
}

void C3DGLScriptObject::RunRenderScript()
{
    m_script->Execute();
}
} // namespace Orvik::AppEngine
