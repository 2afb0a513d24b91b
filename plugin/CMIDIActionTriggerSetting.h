#pragma once

#include "foundation/serialization/ISerializable.h"
#include "plugin/IMIDIActionTriggerSetting.h"
#include "system/CMTEventProvider.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
// The MIDI message of an action trigger, stored as "channel", "number",
// "midiEnabled" and "type" ("CC" or "NoteOn"). The fields are atomics: the
// audio thread matches incoming events against them.
class CMIDIActionTriggerSetting : public virtual IMIDIActionTriggerSetting,
                                  public virtual Serialization::ISerializable
{
public:
    // "CC" on any channel, number 0, disabled.
    CMIDIActionTriggerSetting() = default;
    CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other);
    // Copies the four fields without firing the changed event.
    CMIDIActionTriggerSetting& operator=(const CMIDIActionTriggerSetting& other);

    void SetMIDIEnabled(bool enabled) override;
    bool IsMIDIEnabled() const override { return m_midiEnabled.load(std::memory_order_relaxed); }
    int GetType() const override { return m_type.load(std::memory_order_relaxed); }
    void SetType(int type) override;
    int GetChannel() const override { return m_channel.load(std::memory_order_relaxed); }
    void SetChannel(int channel) override;
    int GetNumber() const override { return m_number.load(std::memory_order_relaxed); }
    void SetNumber(int number) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }

    // False, without "type", for a type outside its names.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A missing key or unknown type leaves that field and makes the result
    // false; fires the changed event once when anything changed.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    template <class T> void Store(std::atomic<T>& field, T value);

    std::atomic<int> m_type{0};
    std::atomic<int> m_channel{0};
    std::atomic<int> m_number{0};
    std::atomic<bool> m_midiEnabled{false};
    System::CMTEventProvider m_changed;
};
} // namespace Orvik::Audio::Plugin
