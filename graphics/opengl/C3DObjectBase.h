#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "graphics/opengl/I3DObject.h"

#include <vector>

namespace Orvik::GUI::OpenGL
{
// The common 3D object: visibility, opacity, a position offset, owned
// children drawn in list order, and a changed event that a child's change
// reaches only while this object is visible.
class C3DObjectBase : public virtual I3DObject
{
public:
    C3DObjectBase();
    // Deletes the children depth-first, in list order.
    ~C3DObjectBase() override;
    C3DObjectBase(const C3DObjectBase&) = delete;
    C3DObjectBase& operator=(const C3DObjectBase&) = delete;

    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    void SetPosition(float x, float y, float z) override;
    void Draw() override;
    void AddObject(I3DObject* child, I3DObject* before) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changedEvent; }

protected:
    // The object's own drawing, in its translated frame.
    virtual void DrawObject() = 0;
    // Notifies the changed event when the object is visible.
    void NotifyIfVisible();

private:
    Core::TCommand<C3DObjectBase> m_childChanged;
    float m_opacity = 1.0f;
    bool m_visible = true;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    Core::CEventProvider m_changedEvent;
    std::vector<I3DObject*> m_children;
};
} // namespace Orvik::GUI::OpenGL
