/*
 * Keeps one routing per side, with a forward map from routed index to channel and an inverse from
 * channel to routed index. The static helpers do the work for both sides on the count, map and
 * inverse they are handed, and a change to a count or a mapping also brings the inverse in line. A
 * changed count resizes the stream lists as well. Loading works on copies of the maps, takes them
 * over once they are checked, and then derives the inverses, which are not stored.
 */
#include "dsp/CProcessorIOMap.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TVectorSerializer.h"

#include <algorithm>
#include <string>

namespace Orvik::Audio::DSP
{
namespace
{
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;
using IntVector = CProcessorIOMap::IntVector;

// Resizes a vector; entries that become live are -1.
void Resize(IntVector& vector, int count)
{
    // The fill starts at the smaller count: growing from 2 to 5 sets entries 2, 3 and 4, while
    // shrinking leaves an empty range.
    const int previous = vector.GetCount();
    vector.SetSize(std::max(count, 0), true);
    std::fill(vector.GetData() + std::min(previous, vector.GetCount()), vector.GetData() + vector.GetCount(),
              -1);
}

bool IsStorableChannel(int channel)
{
    return channel >= -1 && channel < CProcessorIOMap::kMaxChannels;
}

// Reads a map written by TVectorSerializer: the prefix + "Count", then the
// entries. A partial stream keeps the entry count when the count is absent
// and every entry it does not hold; new entries are -1.
class CMapReader : public virtual Serialization::IDeSerialize
{
public:
    CMapReader(IntVector& map, const char* prefix) : m_map(map), m_prefix(prefix) {}

    // True once DeSerialize ran: the stream held the map's object.
    bool WasVisited() const { return m_visited; }
    // True when a stored count or entry was out of bounds.
    bool IsInvalid() const { return m_invalid; }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_visited = true;
        const bool partial = stream.GetFlag();
        int count = m_map.GetCount();
        bool result = stream.ReadInt((m_prefix + "Count").c_str(), count);
        // Checked before the resize, so an out-of-range count never sizes the map.
        if (count < 0 || count > CProcessorIOMap::kMaxChannels)
        {
            m_invalid = true;
            return false;
        }
        Resize(m_map, count);
        for (int i = 0; i < count; ++i)
        {
            // The read stands before the && so that one missing entry does not stop the later ones
            // from being read.
            result = stream.ReadInt((m_prefix + std::to_string(i)).c_str(), m_map.GetData()[i]) && result;
            // Entries kept from the present map are checked too, so a channel set beyond the bound
            // in memory makes a partial load fail.
            m_invalid = m_invalid || !IsStorableChannel(m_map.GetData()[i]);
        }
        return !m_invalid && (result || partial);
    }

private:
    IntVector& m_map;
    std::string m_prefix;
    bool m_visited = false;
    bool m_invalid = false;
};

// Reads one map into map (a copy of the present one) under name; an absent
// object fails unless the stream is partial. False in valid for a map out
// of bounds.
bool ReadMap(const IReadDataStream& stream, const char* name, const char* prefix, int count, IntVector& map,
             bool& valid)
{
    // A side without routing is written without a map object, so there is nothing to read and the
    // map is emptied.
    if (count < 0)
    {
        Resize(map, 0);
        return true;
    }
    CMapReader reader(map, prefix);
    const bool result = stream.ReadObject(name, reader);
    valid = valid && !reader.IsInvalid();
    // A partial stream excuses an object that is absent, but not one that was visited and failed.
    return result || (stream.GetFlag() && !reader.WasVisited());
}
} // namespace

CProcessorIOMap::CProcessorIOMap() : m_inputsCount(-1), m_outputsCount(-1), m_muteUnusedChannels(false) {}

void CProcessorIOMap::SetCount(int count, int& current, IntVector& map, IntVector& inverse)
{
    if (count == current)
    {
        return;
    }
    const int previous = current;
    current = count;
    Resize(map, count);
    // Leaving the unrouted state connects one to one in both directions: a count of 2 gives map 0,
    // 1 and inverse 0, 1. Going back to -1 empties the map, so the next count starts this way
    // again.
    if (previous < 0)
    {
        inverse.SetSize(map.GetCount(), true);
        for (int i = 0; i < map.GetCount(); ++i)
        {
            map.GetData()[i] = i;
            inverse.GetData()[i] = i;
        }
        return;
    }
    // Dropped entries leave the inverse, which keeps its size: map 0, 1, 2 cut to 2 entries gives
    // inverse 0, 1, -1.
    RebuildInverse(count, map, inverse);
}

void CProcessorIOMap::SetMapping(int index, int channel, int count, IntVector& map, IntVector& inverse)
{
    if (index < 0 || index >= map.GetCount())
    {
        return;
    }
    map.GetData()[index] = channel;
    if (channel >= 0 && channel < kMaxChannels && inverse.GetCount() < channel + 1)
    {
        Resize(inverse, channel + 1);
    }
    // The whole inverse is rebuilt because the channel left behind may have another index. With
    // map 0, 0, moving index 1 to channel 1 must turn channel 0's entry from 1 back to 0.
    RebuildInverse(count, map, inverse);
}

void CProcessorIOMap::RebuildInverse(int count, const IntVector& map, IntVector& inverse)
{
    // A loaded map can differ in size from the routed count, since the two are stored separately;
    // the smaller one bounds the walk.
    const int routed = std::min(count, map.GetCount());
    int needed = 0;
    for (int i = 0; i < routed; ++i)
    {
        const int channel = map.GetData()[i];
        if (channel >= 0 && channel < kMaxChannels)
        {
            needed = std::max(needed, channel + 1);
        }
    }
    // The inverse only grows here, so it can be longer than the highest connected channel needs.
    if (inverse.GetCount() < needed)
    {
        Resize(inverse, needed);
    }
    std::fill(inverse.GetData(), inverse.GetData() + inverse.GetCount(), -1);
    // Going upwards lets the highest index win: map 1, 1, 0 gives inverse 2, 1.
    for (int i = 0; i < routed; ++i)
    {
        const int channel = map.GetData()[i];
        if (channel >= 0 && channel < inverse.GetCount())
        {
            inverse.GetData()[channel] = i;
        }
    }
}

void CProcessorIOMap::SizeStreams()
{
    // An unrouted side, with count -1, gets empty lists.
    m_inputStreams.GetEntries().SetSize(std::max(m_inputsCount, 0), true);
    m_outputStreams.GetEntries().SetSize(std::max(m_outputsCount, 0), true);
    // Replaces every silent stream, so pointers to earlier elements must not be kept across a
    // count change on either side.
    m_silentOutputs.assign(static_cast<std::size_t>(std::max(m_outputsCount, 0)), CEmptyStream());
}

void CProcessorIOMap::SetInputsCount(int count)
{
    // An unchanged count leaves the stream lists and the silent outputs untouched.
    if (count != m_inputsCount)
    {
        SetCount(count, m_inputsCount, m_inputsMap, m_inputsInverse);
        SizeStreams();
    }
}

void CProcessorIOMap::SetOutputsCount(int count)
{
    if (count != m_outputsCount)
    {
        SetCount(count, m_outputsCount, m_outputsMap, m_outputsInverse);
        SizeStreams();
    }
}

void CProcessorIOMap::SetInputMapping(int index, int channel)
{
    SetMapping(index, channel, m_inputsCount, m_inputsMap, m_inputsInverse);
}

void CProcessorIOMap::SetOutputMapping(int index, int channel)
{
    SetMapping(index, channel, m_outputsCount, m_outputsMap, m_outputsInverse);
}

int CProcessorIOMap::GetInputMapping(int index) const
{
    return m_inputsCount < 0 || index < 0 || index >= m_inputsMap.GetCount() ? -1
                                                                             : m_inputsMap.GetData()[index];
}

int CProcessorIOMap::GetOutputMapping(int index) const
{
    return m_outputsCount < 0 || index < 0 || index >= m_outputsMap.GetCount()
               ? -1
               : m_outputsMap.GetData()[index];
}

bool CProcessorIOMap::IsMapped() const
{
    return m_inputsCount != -1 || m_outputsCount != -1;
}

bool CProcessorIOMap::operator==(const CProcessorIOMap& other) const
{
    // Passing both ends makes maps of different lengths unequal.
    const auto same = [](const IntVector& a, const IntVector& b)
    { return std::equal(a.GetData(), a.GetData() + a.GetCount(), b.GetData(), b.GetData() + b.GetCount()); };
    return m_inputsCount == other.m_inputsCount && m_outputsCount == other.m_outputsCount &&
           same(m_inputsMap, other.m_inputsMap) && same(m_outputsMap, other.m_outputsMap) &&
           m_muteUnusedChannels == other.m_muteUnusedChannels;
}

bool CProcessorIOMap::Serialize(IWriteDataStream& stream) const
{
    stream.WriteInt("inputsCount", m_inputsCount);
    bool result = stream.WriteInt("outputsCount", m_outputsCount);
    if (m_inputsCount >= 0)
    {
        // The write comes before the && so that an earlier failure does not keep this object out
        // of the stream.
        result =
            stream.WriteObject("inputsMap", Serialization::TVectorSerializer<IntVector>(m_inputsMap, "in")) &&
            result;
    }
    if (m_outputsCount >= 0)
    {
        result = stream.WriteObject("outputsMap",
                                    Serialization::TVectorSerializer<IntVector>(m_outputsMap, "out")) &&
                 result;
    }
    return stream.WriteBool("muteUnusedChannels", m_muteUnusedChannels) && result;
}

bool CProcessorIOMap::DeSerialize(const IReadDataStream& stream)
{
    const bool partial = stream.GetFlag();
    int inputsCount = m_inputsCount;
    int outputsCount = m_outputsCount;
    stream.ReadInt("inputsCount", inputsCount);
    bool result = stream.ReadInt("outputsCount", outputsCount);
    if (inputsCount < -1 || inputsCount > kMaxChannels || outputsCount < -1 || outputsCount > kMaxChannels)
    {
        return false;
    }
    // Copies leave the routing as it was if a later check fails, and give a partial stream the
    // present entries to fall back on.
    IntVector inputsMap(m_inputsMap);
    IntVector outputsMap(m_outputsMap);
    bool valid = true;
    result = ReadMap(stream, "inputsMap", "in", inputsCount, inputsMap, valid) && result;
    result = ReadMap(stream, "outputsMap", "out", outputsCount, outputsMap, valid) && result;
    if (!valid || !(result || partial))
    {
        return false;
    }
    // The first member to be changed, after the last check that can reject the stream. Without a
    // stored flag, a full stream resets it to false and a partial one keeps it.
    if (!stream.ReadBool("muteUnusedChannels", m_muteUnusedChannels) && !partial)
    {
        m_muteUnusedChannels = false;
    }
    m_inputsCount = inputsCount;
    m_outputsCount = outputsCount;
    m_inputsMap = inputsMap;
    m_outputsMap = outputsMap;
    // Needs the new counts, so it follows their assignment.
    SizeStreams();
    // Emptied first because the rebuild never shrinks an inverse; old channels would otherwise
    // keep entries beyond the loaded maps.
    Resize(m_inputsInverse, 0);
    Resize(m_outputsInverse, 0);
    RebuildInverse(m_inputsCount, m_inputsMap, m_inputsInverse);
    RebuildInverse(m_outputsCount, m_outputsMap, m_outputsInverse);
    return true;
}
} // namespace Orvik::Audio::DSP
