/*
 * Brackets a render script with saved and restored OpenGL state. The constructor records matrices
 * and stack depths, pushes the attribute groups and publishes the depths in the process-wide
 * slots; the destructor puts the slots back, closes what is still open, and then unwinds the
 * stacks to the recorded depths. Scopes can nest, because each keeps the previous slot values. The
 * same context must be current at both ends.
 */
#include "skin/ui/GLRenderScope.h"

#include <GL/gl.h>

namespace Orvik::AppEngine
{
namespace
{
// GUI thread only, like the render scripts themselves.
bool g_inScope = false;
SGLRenderScopeDepths g_depths;

constexpr GLenum kMatrixModes[3] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
constexpr GLenum kMatrices[3] = {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX};
constexpr GLenum kStackDepths[3] = {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH,
                                    GL_TEXTURE_STACK_DEPTH};

int Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

int& MatrixDepth(SGLRenderScopeDepths& depths, int index)
{
    return index == 0 ? depths.modelView : (index == 1 ? depths.projection : depths.texture);
}

// The errors of what the scope itself ended, and any the script left.
void ClearErrors()
{
    // glGetError reports one flag per call, hence the loop; the limit of 64 ends it even if errors
    // keep coming.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}
} // namespace

void SetGLRenderScope(bool inScope)
{
    g_inScope = inScope;
}

bool InGLRenderScope()
{
    return g_inScope;
}

const SGLRenderScopeDepths& GetGLRenderScopeDepths()
{
    return g_depths;
}

CGLRenderScope::CGLRenderScope() : m_previousDepths(g_depths), m_previousScope(g_inScope)
{
    for (int i = 0; i < 3; ++i)
    {
        glGetDoublev(kMatrices[i], m_matrices[i]);
        MatrixDepth(m_depths, i) = Integer(kStackDepths[i]);
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // Read after the push, so this depth includes the scope's own entry: from depth 0 it is 1.
    m_depths.attributes = Integer(GL_ATTRIB_STACK_DEPTH);
    m_depths.clientAttributes = Integer(GL_CLIENT_ATTRIB_STACK_DEPTH);
    g_depths = m_depths;
    SetGLRenderScope(true);
}

CGLRenderScope::~CGLRenderScope()
{
    SetGLRenderScope(m_previousScope);
    g_depths = m_previousDepths;
    // An error when no primitive is open; cleared below.
    glEnd();
    ClearErrors();
    // A display list can be closed only outside a primitive, and the queries here are themselves
    // invalid inside one, so glEnd has to come first.
    if (Integer(GL_LIST_INDEX) != 0)
    {
        glEndList();
    }
    if (Integer(GL_RENDER_MODE) != GL_RENDER)
    {
        glRenderMode(GL_RENDER);
    }
    for (int i = 0; i < 3; ++i)
    {
        glMatrixMode(kMatrixModes[i]);
        // Pops only the script's surplus, then loads the saved matrix over the top entry, which
        // the script may have changed without pushing.
        for (int depth = Integer(kStackDepths[i]); depth > MatrixDepth(m_depths, i); --depth)
        {
            glPopMatrix();
        }
        glLoadMatrixd(m_matrices[i]);
    }
    // The >= also pops the scope's own entry: with a recorded depth of 1 and a current depth of 3,
    // three pops lead back to 0. This follows the matrix loop, so the pop also undoes its
    // glMatrixMode calls.
    for (int depth = Integer(GL_ATTRIB_STACK_DEPTH); depth >= m_depths.attributes; --depth)
    {
        glPopAttrib();
    }
    for (int depth = Integer(GL_CLIENT_ATTRIB_STACK_DEPTH); depth >= m_depths.clientAttributes; --depth)
    {
        glPopClientAttrib();
    }
    ClearErrors();
}
} // namespace Orvik::AppEngine
