#pragma once

namespace Orvik::AppEngine
{
// Whether a GL object's render script is running, with its view's context
// current: only then do the script OpenGL functions act. Process-wide, set
// and read on the GUI thread; set only by CGLRenderScope.
void SetGLRenderScope(bool inScope);
bool InGLRenderScope();

// The stack depths at the start of the running render script, below which
// its script may not pop.
struct SGLRenderScopeDepths
{
    int attributes = 0;
    int clientAttributes = 0;
    int modelView = 0;
    int projection = 0;
    int texture = 0;
};
const SGLRenderScopeDepths& GetGLRenderScopeDepths();

// Around one render script: saves every server and client attribute group
// and the three matrices with their stack depths and marks the scope;
// afterwards ends what the script left open (a primitive, a display list,
// selection or feedback mode) and restores all of it, so that nothing the
// script did reaches the view's own drawing.
class CGLRenderScope
{
public:
    CGLRenderScope();
    ~CGLRenderScope();
    CGLRenderScope(const CGLRenderScope&) = delete;
    CGLRenderScope& operator=(const CGLRenderScope&) = delete;

private:
    double m_matrices[3][16] = {};
    SGLRenderScopeDepths m_depths;
    SGLRenderScopeDepths m_previousDepths;
    bool m_previousScope;
};
} // namespace Orvik::AppEngine
