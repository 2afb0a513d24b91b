#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "plugin/IMIDICCMessage.h"
#include "system/CMTEventProvider.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
// The fields of a control change as the MIDI rules report it.
struct CMIDICCRecord
{
    int channel = 0;
    int number = 0;
    int value = 0;
};

// The last control change received. The fields are atomics: the audio
// thread sets them while the GUI's MIDI learn reads them.
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;

    int GetChannel() const override { return m_channel.load(std::memory_order_relaxed); }
    int GetNumber() const override { return m_number.load(std::memory_order_relaxed); }
    int GetValue() const override { return m_value.load(std::memory_order_relaxed); }
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetReceivedEvent() override { return m_received; }

    void SetChannel(int channel) override;
    void SetNumber(int number) override;
    void SetValue(int value) override;
    void CopyFrom(const IConstMIDICCMessage& other, bool force) override;
    // As CopyFrom, from a record.
    void Set(const CMIDICCRecord& record, bool force);

private:
    void SetField(std::atomic<int>& field, int value);

    std::atomic<int> m_channel{0};
    std::atomic<int> m_number{0};
    std::atomic<int> m_value{0};
    // A changed-listener may delete the message; the received event then
    // does not fire. Set from one thread at a time, the audio thread's.
    Core::CDestroyGuard m_destroyGuard;
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_received;
};
} // namespace Orvik::Audio::Plugin
