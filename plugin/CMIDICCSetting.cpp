/*
 * Holds one MIDI CC assignment and moves it to and from a keyed, versioned record. The setters go
 * through Store, which notifies only on a real difference, while assignment and DeSerialize write
 * the fields directly so that a bulk change does not fire once per field. Curve and type are
 * numbers in memory and names in the record, translated through the two tables below. The fields
 * are atomic one by one, not as a group, so a reader on another thread can see a mix of old and
 * new fields during a restore.
 */
#include "plugin/CMIDICCSetting.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "plugin/BoundedReads.h"

#include <array>
#include <cstring>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
// The position is the curve number and the name is what gets stored, so the order must stay in
// step with the curve values. A list shorter than kCurveCount would still compile and leave null
// entries that ReadName would pass to strcmp.
constexpr std::array<const char*, DataModel::Objects::kCurveCount> kCurveNames = {
    "Log3", "Log2",   "Log1", "Log0", "Square Root", "Log", "Linear",
    "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3"};
constexpr std::array<const char*, 3> kCCTypeNames = {"CC", "NoteOnOff", "Note"};
constexpr int kCCVersion = 3;

template <std::size_t N> const char* NameOf(const std::array<const char*, N>& names, int index)
{
    return index >= 0 && index < static_cast<int>(N) ? names[static_cast<std::size_t>(index)] : nullptr;
}

// Reads the string and gives the index of the first equal name, or -1 when
// the key is missing or no name matches.
template <std::size_t N>
int ReadName(const Serialization::IReadDataStream& stream, const char* key,
             const std::array<const char*, N>& names)
{
    char* text = nullptr;
    if (!stream.ReadString(key, text))
    {
        return -1;
    }
    // ReadString hands over an array that this function has to release; the owner frees it on each
    // return below.
    const std::unique_ptr<char[]> owned(text);
    for (std::size_t i = 0; i < N; ++i)
    {
        if (text != nullptr && std::strcmp(text, names[i]) == 0)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

const char* GetCurveName(int curve)
{
    return NameOf(kCurveNames, curve);
}

CMIDICCSetting::CMIDICCSetting(bool automationDefault)
    : m_automationEnabled(automationDefault), m_automationDefault(automationDefault)
{
}

// Starts from defaults and lets the assignment fill the fields. The copy has its own m_changed, so
// subscribers of the source do not follow it.
CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other)
    : IMIDICCSetting(), ISerialize(), IDeSerialize(), ISerializable(), m_automationEnabled(false),
      m_automationDefault(false)
{
    *this = other;
}

CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& other)
    : m_channel(other.GetChannel()), m_number(other.GetNumber()), m_midiEnabled(other.IsMIDIEnabled()),
      m_automationEnabled(other.IsAutomationEnabled()), m_automationDefault(false), m_min(other.GetMin()),
      m_max(other.GetMax()), m_curve(other.GetCurve()), m_type(other.GetType())
{
}

// m_changed is left alone: this object keeps its own subscribers.
CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& other)
{
    m_channel = other.GetChannel();
    m_number = other.GetNumber();
    m_midiEnabled = other.IsMIDIEnabled();
    m_automationEnabled = other.IsAutomationEnabled();
    m_automationDefault = other.m_automationDefault;
    m_min = other.GetMin();
    m_max = other.GetMax();
    m_curve = other.m_curve.load();
    m_type = other.GetType();
    return *this;
}

// The exchange returns the value this very call replaced, so the comparison holds even when two
// threads store at once. Storing 7 over 7 is silent, 7 over 5 notifies.
template <class T> void CMIDICCSetting::Store(std::atomic<T>& field, T value)
{
    if (field.exchange(value) != value)
    {
        m_changed.Notify();
    }
}

void CMIDICCSetting::SetMIDIEnabled(bool enabled)
{
    Store(m_midiEnabled, enabled);
}

void CMIDICCSetting::SetType(int type)
{
    Store(m_type, type);
}

void CMIDICCSetting::SetChannel(int channel)
{
    Store(m_channel, channel);
}

void CMIDICCSetting::SetNumber(int number)
{
    Store(m_number, number);
}

void CMIDICCSetting::SetAutomationEnabled(bool enabled)
{
    Store(m_automationEnabled, enabled);
}

DataModel::Objects::EParamValueCurve CMIDICCSetting::GetCurve() const
{
    return static_cast<DataModel::Objects::EParamValueCurve>(m_curve.load(std::memory_order_relaxed));
}

// Stores any number unchecked; one outside the names shows up in Serialize, which then returns
// false.
void CMIDICCSetting::SetCurve(int curve)
{
    Store(m_curve, curve);
}

void CMIDICCSetting::SetMin(double value)
{
    Store(m_min, value);
}

void CMIDICCSetting::SetMax(double value)
{
    Store(m_max, value);
}

// Each result is combined as "write && written", with the write first, so one failed key does not
// stop the later ones from being written.
bool CMIDICCSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("channel", GetChannel());
    written = stream.WriteInt("version", kCCVersion) && written;
    written = stream.WriteInt("number", GetNumber()) && written;
    written = stream.WriteBool("midiEnabled", IsMIDIEnabled()) && written;
    written = stream.WriteBool("automationEnabled", IsAutomationEnabled()) && written;
    const char* curve = NameOf(kCurveNames, m_curve.load());
    written = curve != nullptr && stream.WriteString("curve", curve) && written;
    written = stream.WriteDouble("min", GetMin()) && written;
    written = stream.WriteDouble("max", GetMax()) && written;
    const char* type = NameOf(kCCTypeNames, GetType());
    return type != nullptr && stream.WriteString("type", type) && written;
}

bool CMIDICCSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The state to compare with at the end. New values are collected in locals first and reach the
    // fields together, after the reading is done.
    const CMIDICCSetting before(*this);
    int version = 0;
    bool complete = stream.ReadInt("version", version);

    int channel = GetChannel();
    complete = ReadInRange(stream, "channel", kMaxChannel, channel) && complete;
    int number = GetNumber();
    complete = ReadInRange(stream, "number", kMaxNumber, number) && complete;

    bool midiEnabled = IsMIDIEnabled();
    bool automationEnabled = IsAutomationEnabled();
    // Version 2 without the stream's flag reads "enabled" and takes automation from
    // m_automationDefault; version 3, or an older one with the flag set, reads the two separate
    // keys.
    const bool currentFormat = version >= kCCVersion || stream.GetFlag();
    if (currentFormat)
    {
        complete = stream.ReadBool("midiEnabled", midiEnabled) && complete;
        complete = stream.ReadBool("automationEnabled", automationEnabled) && complete;
    }
    else
    {
        complete = stream.ReadBool("enabled", midiEnabled) && complete;
        automationEnabled = m_automationDefault;
    }

    int curve = ReadName(stream, "curve", kCurveNames);
    if (curve < 0)
    {
        // Unlike the other fields, which keep their current value, a missing or unknown curve
        // becomes linear.
        curve = DataModel::Objects::kCurveLinear;
        complete = false;
    }
    double minimum = GetMin();
    complete = ReadFinite(stream, "min", minimum) && complete;
    double maximum = GetMax();
    complete = ReadFinite(stream, "max", maximum) && complete;

    int type = GetType();
    // For a version 1 record without the flag, the current type stays and the result is not made
    // false by the absent key.
    if (version >= 2 || stream.GetFlag())
    {
        const int stored = ReadName(stream, "type", kCCTypeNames);
        complete = stored >= 0 && complete;
        if (stored >= 0)
        {
            type = stored;
        }
    }

    // Plain stores rather than Store, which would notify for each field while the rest still held
    // old values.
    m_channel = channel;
    m_number = number;
    m_midiEnabled = midiEnabled;
    m_automationEnabled = automationEnabled;
    m_curve = curve;
    m_min = minimum;
    m_max = maximum;
    m_type = type;
    const bool changed = channel != before.GetChannel() || number != before.GetNumber() ||
                         midiEnabled != before.IsMIDIEnabled() ||
                         automationEnabled != before.IsAutomationEnabled() || minimum != before.GetMin() ||
                         maximum != before.GetMax() || curve != before.m_curve.load() ||
                         type != before.GetType();
    // Subscribers run once, after the last field is in place: a record that changes both channel
    // and minimum gives one notification.
    if (changed)
    {
        m_changed.Notify();
    }
    // False does not mean untouched: whatever could be read has already been applied.
    return complete;
}
} // namespace Orvik::Audio::Plugin
