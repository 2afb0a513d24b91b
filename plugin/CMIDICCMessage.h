#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "plugin/IMIDICCMessage.h"
#include "system/CMTEventProvider.h"

#include <atomic>
#include <cstdint>

namespace Orvik::Audio::Plugin
{
// The last control change received. The three fields live in one atomic
// word, written once per message by the audio thread, so a reader on another
// thread (GetRecord) never pairs the channel of one message with the number
// of the next. Each field keeps 16 signed bits: a value beyond them is
// clamped (MIDI fields are far smaller).
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;

    int GetChannel() const override { return GetRecord().channel; }
    int GetNumber() const override { return GetRecord().number; }
    int GetValue() const override { return GetRecord().value; }
    CMIDICCRecord GetRecord() const override { return Unpack(m_word.load(std::memory_order_acquire)); }
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetReceivedEvent() override { return m_received; }

    void SetChannel(int channel) override;
    void SetNumber(int number) override;
    void SetValue(int value) override;
    void CopyFrom(const IConstMIDICCMessage& other, bool force) override;
    // As CopyFrom, from a record.
    void Set(const CMIDICCRecord& record, bool force);

private:
    static std::uint64_t Pack(const CMIDICCRecord& record);
    static CMIDICCRecord Unpack(std::uint64_t word);

    // Replaces one field of the stored message; the others stay.
    void SetField(int CMIDICCRecord::*field, int value);
    // Stores the message and fires the events as CopyFrom describes.
    void Store(const CMIDICCRecord& record, bool force);

    std::atomic<std::uint64_t> m_word{0};
    // A changed-listener may delete the message; the received event then
    // does not fire. Set from one thread at a time, the audio thread's.
    Core::CDestroyGuard m_destroyGuard;
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_received;
};
} // namespace Orvik::Audio::Plugin
