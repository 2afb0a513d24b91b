/*
 * Keeps a sorted list of MIDI connections and stores it in a data stream. Adding first rejects
 * invalid or duplicate entries, then removes those that conflict in channel, and sorts again.
 * Reading works on a copy of the list that replaces the real one only after all checks, so a
 * failed read leaves the table as it was.
 */
#include "dsp/CMIDIRoutingTable.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TStdContainerSerializer.h"

#include <cstring>
#include <string>
#include <tuple>

namespace Orvik::Audio::MIDI
{
namespace
{
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;
using Connections = std::list<CMIDIRoutingTable::MIDIConnection>;

// Compares field by field in this order, so connections of one endpoint pair stand together with
// channel 0 first. Equality and ordering share the key and therefore agree.
auto Key(const CMIDIRoutingTable::MIDIConnection& c)
{
    return std::tie(c.sourceType, c.sourceIndex, c.destinationType, c.destinationIndex, c.channel);
}

bool SameId(const char* typeId)
{
    return typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<CMIDIRoutingTable>::Id) == 0;
}

class CConnectionsWriter : public virtual Serialization::ISerialize
{
public:
    explicit CConnectionsWriter(const Connections& connections) : m_connections(connections) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        return Serialization::TStdContainerSerializer<Connections>(m_connections, "c").Serialize(stream);
    }

private:
    const Connections& m_connections;
};

// Reads "cCount" and the records "c<i>" into a list: records present are
// read in place, new ones appended, surplus ones removed.
class CConnectionsReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CConnectionsReader(Connections& connections) : m_connections(connections) {}

    // True once DeSerialize ran: the stream held the object.
    bool WasVisited() const { return m_visited; }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_visited = true;
        const bool partial = stream.GetFlag();
        // Starts from the present length, which stands when a partial stream has no count.
        int count = static_cast<int>(m_connections.size());
        if (!stream.ReadInt("cCount", count) && !partial)
        {
            return false;
        }
        // Checked before the loop, which appends a record for each missing entry and would
        // otherwise grow the list as far as the stored number says.
        if (count < 0 || count > CMIDIRoutingTable::kMaxConnections)
        {
            return false;
        }
        bool result = true;
        auto record = m_connections.begin();
        for (int i = 0; i < count; ++i)
        {
            if (record == m_connections.end())
            {
                // A new record starts with its endpoint fields at -1; if the stream leaves one
                // unfilled, the table's validity check refuses the whole read.
                record = m_connections.emplace(record);
            }
            const std::string name = "c" + std::to_string(i);
            // The read stands before the && so that later records are still read after one has
            // failed.
            result = (stream.ReadObject(name.c_str(), *record) || partial) && result;
            ++record;
        }
        // With 5 records present and a count of 3, the last two go; after appending, record is at
        // the end and nothing is erased.
        m_connections.erase(record, m_connections.end());
        return result;
    }

private:
    Connections& m_connections;
    bool m_visited = false;
};
} // namespace

bool CMIDIRoutingTable::MIDIConnection::Serialize(IWriteDataStream& stream) const
{
    // Each write stands before && result, so a failed field does not keep the following ones from
    // being written.
    bool result = stream.WriteInt("sourceType", sourceType);
    result = stream.WriteInt("sourceIndex", sourceIndex) && result;
    result = stream.WriteInt("destinationType", destinationType) && result;
    result = stream.WriteInt("destinationIndex", destinationIndex) && result;
    return stream.WriteInt("channel", channel) && result;
}

bool CMIDIRoutingTable::MIDIConnection::DeSerialize(const IReadDataStream& stream)
{
    bool result = stream.ReadInt("sourceType", sourceType);
    result = stream.ReadInt("sourceIndex", sourceIndex) && result;
    result = stream.ReadInt("destinationType", destinationType) && result;
    result = stream.ReadInt("destinationIndex", destinationIndex) && result;
    result = stream.ReadInt("channel", channel) && result;
    // On a partial stream missing fields are no error and keep their values.
    return result || stream.GetFlag();
}

bool CMIDIRoutingTable::MIDIConnection::IsValid() const
{
    return sourceType >= 0 && sourceIndex >= 0 && destinationType >= 0 && destinationIndex >= 0 &&
           channel >= 0;
}

bool CMIDIRoutingTable::MIDIConnection::SameEndpoints(const MIDIConnection& other) const
{
    return sourceType == other.sourceType && sourceIndex == other.sourceIndex &&
           destinationType == other.destinationType && destinationIndex == other.destinationIndex;
}

bool CMIDIRoutingTable::MIDIConnection::Matches(const MIDIConnection& pattern) const
{
    // The pattern (0, 2, -1, -1, 0) matches whatever leaves source type 0, index 2. A pattern with
    // channel 3 does not match an all-channel connection, whose channel is 0.
    const auto field = [](int value, int wanted) { return wanted == -1 || value == wanted; };
    return field(sourceType, pattern.sourceType) && field(sourceIndex, pattern.sourceIndex) &&
           field(destinationType, pattern.destinationType) &&
           field(destinationIndex, pattern.destinationIndex) &&
           (pattern.channel == 0 || channel == pattern.channel);
}

bool CMIDIRoutingTable::MIDIConnection::operator==(const MIDIConnection& other) const
{
    return Key(*this) == Key(other);
}

bool CMIDIRoutingTable::MIDIConnection::operator<(const MIDIConnection& other) const
{
    return Key(*this) < Key(other);
}

bool CMIDIRoutingTable::AddConnection(const MIDIConnection& connection)
{
    if (!connection.IsValid())
    {
        return false;
    }
    // Must run before the removal below, which would drop an identical all-channel entry and
    // report a change although nothing changed.
    for (const MIDIConnection& present : m_connections)
    {
        if (present == connection)
        {
            return false;
        }
    }
    // Keeps all-channel and single-channel entries of one pair apart. With channels 1 and 3
    // present, adding 0 removes both; adding 5 afterwards removes the 0. Adding 5 to 1 and 3
    // removes nothing.
    m_connections.remove_if(
        [&](const MIDIConnection& present)
        { return present.SameEndpoints(connection) && (connection.channel == 0 || present.channel == 0); });
    m_connections.push_back(connection);
    // IsEqual compares in list order, so sorting makes tables equal whatever order their
    // connections were added in.
    m_connections.sort();
    return true;
}

bool CMIDIRoutingTable::RemoveConnections(const MIDIConnection& pattern)
{
    const std::size_t before = m_connections.size();
    m_connections.remove_if([&](const MIDIConnection& present) { return present.Matches(pattern); });
    return m_connections.size() != before;
}

CMIDIRoutingTable* CMIDIRoutingTable::Clone() const
{
    return new CMIDIRoutingTable(*this);
}

bool CMIDIRoutingTable::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    // The lookup by class id gives null for other kinds of value, so the cast is reached with a
    // routing table or null.
    const auto* table = static_cast<const CMIDIRoutingTable*>(
        other.GetInterface(Runtime::TTypeIdentity<CMIDIRoutingTable>::Id));
    return table != nullptr && table->m_connections == m_connections;
}

const void* CMIDIRoutingTable::GetInterface(const char* typeId) const
{
    // The pointer leaves as void and must be cast back to exactly CMIDIRoutingTable; a cast to a
    // virtual base would give a wrong address.
    return SameId(typeId) ? this : nullptr;
}

void* CMIDIRoutingTable::GetInterface(const char* typeId)
{
    return SameId(typeId) ? this : nullptr;
}

const char* CMIDIRoutingTable::GetTypeId() const
{
    return Runtime::TTypeIdentity<CMIDIRoutingTable>::Id;
}

bool CMIDIRoutingTable::Serialize(IWriteDataStream& stream) const
{
    stream.WriteObject("connections", CConnectionsWriter(m_connections));
    return true;
}

bool CMIDIRoutingTable::DeSerialize(const IReadDataStream& stream)
{
    Connections connections = m_connections;
    CConnectionsReader reader(connections);
    if (!stream.ReadObject("connections", reader))
    {
        // A partial stream without the object counts as success and leaves the table unchanged. If
        // the reader did run, its failure stands even on a partial stream.
        return stream.GetFlag() && !reader.WasVisited();
    }
    for (const MIDIConnection& connection : connections)
    {
        if (!connection.IsValid())
        {
            return false;
        }
    }
    // The stored order is not relied on; sorting happens on the copy, before the swap puts it in
    // place.
    connections.sort();
    m_connections.swap(connections);
    return true;
}
} // namespace Orvik::Audio::MIDI
