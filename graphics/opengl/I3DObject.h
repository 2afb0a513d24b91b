#pragma once

#include "foundation/core/IEventProvider.h"

namespace Orvik::GUI::OpenGL
{
// A node of a 3D view's object tree: drawn with its children inside a
// translation by its position, when visible.
class I3DObject
{
public:
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Clamped to [0, 1]; drawing objects use it as the alpha of their colours.
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetPosition(float x, float y, float z) = 0;
    // With a context current and the modelview matrix mode.
    virtual void Draw() = 0;
    // Takes ownership of the child and puts it before the sibling (at the end
    // for null or a sibling not among the children).
    virtual void AddObject(I3DObject* child, I3DObject* before) = 0;
    // Notified, without arguments, when the object or a visible descendant
    // changed.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~I3DObject() = default;
};
} // namespace Orvik::GUI::OpenGL
