/*
 * Draws a tree of objects in nested matrix frames, so a child's offset adds to its parent's.
 * Changes travel the other way: a child's changed event runs m_childChanged, and NotifyIfVisible
 * passes it upwards until a hidden ancestor stops it.
 */
#include "graphics/opengl/C3DObjectBase.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace Orvik::GUI::OpenGL
{
C3DObjectBase::C3DObjectBase() : m_childChanged(this, &C3DObjectBase::NotifyIfVisible) {}

C3DObjectBase::~C3DObjectBase()
{
    for (I3DObject* child : m_children)
    {
        // Unhooked before the delete, so a dying child cannot call back into this half-destroyed
        // object.
        child->GetChangedEvent().RemoveAllOf(&m_childChanged);
        delete child;
    }
}

void C3DObjectBase::SetVisible(bool visible)
{
    if (visible != m_visible)
    {
        m_visible = visible;
        // Raised directly: NotifyIfVisible would swallow the change to hidden.
        m_changedEvent.Notify();
    }
}

void C3DObjectBase::SetOpacity(float opacity)
{
    // Not a number: no opacity at all, so nothing changes.
    if (std::isnan(opacity))
    {
        return;
    }
    const float clamped = std::min(std::max(opacity, 0.0f), 1.0f);
    if (clamped != m_opacity)
    {
        m_opacity = clamped;
        NotifyIfVisible();
    }
}

void C3DObjectBase::SetPosition(float x, float y, float z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    m_changedEvent.Notify();
}

void C3DObjectBase::AddObject(I3DObject* child, I3DObject* before)
{
    auto at = m_children.end();
    if (before != nullptr)
    {
        // An unknown sibling gives end(), so the child is then appended.
        at = std::find(m_children.begin(), m_children.end(), before);
    }
    child->GetChangedEvent().Connect(&m_childChanged);
    m_children.insert(at, child);
    m_changedEvent.Notify();
}

void C3DObjectBase::NotifyIfVisible()
{
    if (m_visible)
    {
        m_changedEvent.Notify();
    }
}

void C3DObjectBase::Draw()
{
    glPushMatrix();
    glTranslatef(m_x, m_y, m_z);
    DrawObject();
    for (I3DObject* child : m_children)
    {
        if (child->IsVisible())
        {
            child->Draw();
        }
    }
    glPopMatrix();
}
} // namespace Orvik::GUI::OpenGL
