/*
 * Stores a trigger's type, channel, number and enabled flag, and tells listeners when one changes.
 * The setters go through Store, which fires per changed field; DeSerialize gathers all four values
 * first and fires at most once. Each field is atomic by itself, but the four are not updated as
 * one unit.
 */
#include "plugin/CMIDIActionTriggerSetting.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "plugin/BoundedReads.h"

#include <cstring>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
// The index is the stored type number: 0 is "CC", 1 is "NoteOn". Reordering the names changes what
// saved text means, and kTypeCount must match their number.
const char* const kTypeNames[] = {"CC", "NoteOn"};
constexpr int kTypeCount = 2;
} // namespace

CMIDIActionTriggerSetting::CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other)
    : IMIDIActionTriggerSetting(), ISerialize(), IDeSerialize(), ISerializable()
{
    *this = other;
}

CMIDIActionTriggerSetting& CMIDIActionTriggerSetting::operator=(const CMIDIActionTriggerSetting& other)
{
    m_type = other.GetType();
    m_channel = other.GetChannel();
    m_number = other.GetNumber();
    m_midiEnabled = other.IsMIDIEnabled();
    return *this;
}

template <class T> void CMIDIActionTriggerSetting::Store(std::atomic<T>& field, T value)
{
    // The exchange returns the old value in the same step, so setting an equal value stays silent.
    if (field.exchange(value) != value)
    {
        m_changed.Notify();
    }
}

void CMIDIActionTriggerSetting::SetMIDIEnabled(bool enabled)
{
    Store(m_midiEnabled, enabled);
}

void CMIDIActionTriggerSetting::SetType(int type)
{
    Store(m_type, type);
}

void CMIDIActionTriggerSetting::SetChannel(int channel)
{
    Store(m_channel, channel);
}

void CMIDIActionTriggerSetting::SetNumber(int number)
{
    Store(m_number, number);
}

bool CMIDIActionTriggerSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("channel", GetChannel());
    // The write stands before the &&, so later keys are still written after one fails.
    written = stream.WriteInt("number", GetNumber()) && written;
    written = stream.WriteBool("midiEnabled", IsMIDIEnabled()) && written;
    const int type = GetType();
    // The range test comes first because type indexes kTypeNames.
    return type >= 0 && type < kTypeCount && stream.WriteString("type", kTypeNames[type]) && written;
}

bool CMIDIActionTriggerSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int channel = GetChannel();
    bool complete = ReadInRange(stream, "channel", kMaxChannel, channel);
    int number = GetNumber();
    complete = ReadInRange(stream, "number", kMaxNumber, number) && complete;
    bool midiEnabled = IsMIDIEnabled();
    complete = stream.ReadBool("midiEnabled", midiEnabled) && complete;

    // -1 means no known name was found: "NoteOn" gives 1, while a missing or unknown text leaves
    // -1, which makes the result false and keeps the current type.
    int type = -1;
    char* text = nullptr;
    if (stream.ReadString("type", text))
    {
        const std::unique_ptr<char[]> owned(text);
        for (int i = 0; i < kTypeCount && text != nullptr; ++i)
        {
            if (std::strcmp(text, kTypeNames[i]) == 0)
            {
                type = i;
                break;
            }
        }
    }
    complete = type >= 0 && complete;
    if (type < 0)
    {
        type = GetType();
    }

    const bool changed = channel != GetChannel() || number != GetNumber() || midiEnabled != IsMIDIEnabled() ||
                         type != GetType();
    // Stored directly rather than through Store, so listeners are called once, after all four
    // fields are in place.
    m_channel = channel;
    m_number = number;
    m_midiEnabled = midiEnabled;
    m_type = type;
    if (changed)
    {
        m_changed.Notify();
    }
    return complete;
}
} // namespace Orvik::Audio::Plugin
