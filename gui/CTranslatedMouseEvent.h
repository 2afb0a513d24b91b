#pragma once

#include "gui/IMouseEvent.h"

namespace Orvik::GUI::Private
{
// A mouse event seen by one light widget: the position moved by an offset,
// everything else read from the wrapped event, which must outlive it.
class CTranslatedMouseEvent : public virtual IMouseEvent
{
public:
    CTranslatedMouseEvent(const Core::C2DPoint& offset, const IMouseEvent& event)
        : m_offset(offset), m_event(&event)
    {
    }

    INativeEvent& GetNativeEvent() const override { return m_event->GetNativeEvent(); }
    Core::C2DPoint GetPosition() const override
    {
        Core::C2DPoint position = m_event->GetPosition();
        position.Offset(m_offset);
        return position;
    }
    bool IsKeyDown(EModifierKey key) const override { return m_event->IsKeyDown(key); }
    bool IsButtonDown(EMouseButton button) const override { return m_event->IsButtonDown(button); }
    bool IsAnyButtonDown() const override { return m_event->IsAnyButtonDown(); }

private:
    Core::C2DPoint m_offset;
    const IMouseEvent* m_event;
};
} // namespace Orvik::GUI::Private
