#pragma once

#include "gui/IEvent.h"

namespace Orvik::GUI::Private
{
// An event that carries only the native event of the message being handled.
class CEvent : public virtual IEvent
{
public:
    explicit CEvent(INativeEvent& native) : m_native(native) {}
    INativeEvent& GetNativeEvent() const override { return m_native; }

private:
    INativeEvent& m_native;
};
} // namespace Orvik::GUI::Private
