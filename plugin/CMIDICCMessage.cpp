#include "plugin/CMIDICCMessage.h"

namespace Orvik::Audio::Plugin
{
void CMIDICCMessage::SetField(std::atomic<int>& field, int value)
{
    if (field.exchange(value) != value)
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        m_changed.Notify();
        if (alive.Destroyed())
        {
            return;
        }
    }
    m_received.Notify();
}

void CMIDICCMessage::SetChannel(int channel)
{
    SetField(m_channel, channel);
}

void CMIDICCMessage::SetNumber(int number)
{
    SetField(m_number, number);
}

void CMIDICCMessage::SetValue(int value)
{
    SetField(m_value, value);
}

void CMIDICCMessage::CopyFrom(const IConstMIDICCMessage& other, bool force)
{
    Set({other.GetChannel(), other.GetNumber(), other.GetValue()}, force);
}

void CMIDICCMessage::Set(const CMIDICCRecord& record, bool force)
{
    const bool channelChanged = m_channel.exchange(record.channel) != record.channel;
    const bool numberChanged = m_number.exchange(record.number) != record.number;
    const bool valueChanged = m_value.exchange(record.value) != record.value;
    if (force || channelChanged || numberChanged || valueChanged)
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        m_changed.Notify();
        if (alive.Destroyed())
        {
            return;
        }
    }
    m_received.Notify();
}
} // namespace Orvik::Audio::Plugin
