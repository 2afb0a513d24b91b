/*
 * Packs channel, number and value into one 64-bit word, 16 bits each from the lowest up, and swaps
 * it in atomically. Every setter ends in Store, which compares old and new words and fires the
 * changed event before the received event. Channel 1, number 7 and value 100 give
 * 0x0000006400070001.
 */
#include "plugin/CMIDICCMessage.h"

#include <algorithm>
#include <limits>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kFieldBits = 16;
constexpr std::uint64_t kFieldMask = (std::uint64_t{1} << kFieldBits) - 1;

std::uint64_t PackField(int value, int slot)
{
    const int clamped = std::clamp(value, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                                   static_cast<int>(std::numeric_limits<std::int16_t>::max()));
    // Goes through uint16_t before widening: -1 becomes 0xFFFF, where direct sign extension would
    // fill the higher slots with ones.
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(clamped));
    return static_cast<std::uint64_t>(bits) << (slot * kFieldBits);
}

int UnpackField(std::uint64_t word, int slot)
{
    const auto bits = static_cast<std::uint16_t>((word >> (slot * kFieldBits)) & kFieldMask);
    // The cast back to int16_t restores the sign, so 0xFFFF reads as -1 again.
    return static_cast<std::int16_t>(bits);
}
} // namespace

std::uint64_t CMIDICCMessage::Pack(const CMIDICCRecord& record)
{
    return PackField(record.channel, 0) | PackField(record.number, 1) | PackField(record.value, 2);
}

CMIDICCRecord CMIDICCMessage::Unpack(std::uint64_t word)
{
    return {UnpackField(word, 0), UnpackField(word, 1), UnpackField(word, 2)};
}

void CMIDICCMessage::SetField(int CMIDICCRecord::*field, int value)
{
    // Only the audio thread writes, so reading the stored message and storing
    // the changed one cannot lose another write.
    CMIDICCRecord record = GetRecord();
    record.*field = value;
    Store(record, false);
}

void CMIDICCMessage::SetChannel(int channel)
{
    SetField(&CMIDICCRecord::channel, channel);
}

void CMIDICCMessage::SetNumber(int number)
{
    SetField(&CMIDICCRecord::number, number);
}

void CMIDICCMessage::SetValue(int value)
{
    SetField(&CMIDICCRecord::value, value);
}

void CMIDICCMessage::CopyFrom(const IConstMIDICCMessage& other, bool force)
{
    Store(other.GetRecord(), force);
}

void CMIDICCMessage::Set(const CMIDICCRecord& record, bool force)
{
    Store(record, force);
}

void CMIDICCMessage::Store(const CMIDICCRecord& record, bool force)
{
    const std::uint64_t word = Pack(record);
    // Compares packed words, so 40000 after 32767 counts as unchanged: both are stored as 32767.
    const bool changed = m_word.exchange(word, std::memory_order_acq_rel) != word;
    if (force || changed)
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        m_changed.Notify();
        // Once a listener has deleted the message, no member may be touched, m_received included.
        if (alive.Destroyed())
        {
            return;
        }
    }
    // Fires for a repeated, unchanged message too.
    m_received.Notify();
}
} // namespace Orvik::Audio::Plugin
