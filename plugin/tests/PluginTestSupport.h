#pragma once

#include "foundation/core/IEventProvider.h"
#include "foundation/core/TCommand.h"

namespace Orvik::Audio::Plugin::Testing
{
// Counts the notifications of one event while it lives.
class NotificationCounter
{
public:
    explicit NotificationCounter(Core::IEventProvider& event)
        : m_event(event), m_listener(this, &NotificationCounter::Count)
    {
        m_event.Connect(&m_listener);
    }
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;
    ~NotificationCounter() { m_event.RemoveAllOf(&m_listener); }

    int count = 0;

private:
    void Count() { ++count; }

    Core::IEventProvider& m_event;
    Core::TCommand<NotificationCounter> m_listener;
};
} // namespace Orvik::Audio::Plugin::Testing
