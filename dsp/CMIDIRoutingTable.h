#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/runtime/TTypeIdentity.h"

#include <list>

namespace Orvik::Audio::MIDI
{
// Which MIDI endpoints feed which: MIDI ports (type 0) and hosted processors
// (type 1), each connection on all channels (0) or on one channel (1..16).
// One pair of endpoints is connected either on all channels or on a set of
// single channels, never both. The list stays sorted by its five fields.
//
// Stored as the object "connections": "cCount", then "c0", "c1", ... each
// holding "sourceType", "sourceIndex", "destinationType",
// "destinationIndex" and "channel".
class CMIDIRoutingTable : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    struct MIDIConnection : public virtual Serialization::ISerializable
    {
        MIDIConnection() = default;
        MIDIConnection(int sourceType, int sourceIndex, int destinationType, int destinationIndex,
                       int channel)
            : sourceType(sourceType), sourceIndex(sourceIndex), destinationType(destinationType),
              destinationIndex(destinationIndex), channel(channel)
        {
        }
        MIDIConnection(const MIDIConnection& other) = default;
        MIDIConnection& operator=(const MIDIConnection& other) = default;

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

        // Every field set (not negative): a connection a table may hold.
        bool IsValid() const;
        bool SameEndpoints(const MIDIConnection& other) const;
        // As a removal pattern: -1 in an endpoint field and 0 in the channel
        // match anything.
        bool Matches(const MIDIConnection& pattern) const;
        bool operator==(const MIDIConnection& other) const;
        bool operator<(const MIDIConnection& other) const;

        int sourceType = -1;
        int sourceIndex = -1;
        int destinationType = -1;
        int destinationIndex = -1;
        int channel = 0;
    };

    // The most connections a stored table may hold.
    static constexpr int kMaxConnections = 16384;

    CMIDIRoutingTable() = default;
    CMIDIRoutingTable(const CMIDIRoutingTable& other) = default;
    CMIDIRoutingTable& operator=(const CMIDIRoutingTable&) = delete;

    // True when the table changed; false for an invalid connection or one
    // present already. A single-channel connection replaces the all-channel
    // one of its endpoints; an all-channel connection replaces every
    // connection of its endpoints.
    bool AddConnection(const MIDIConnection& connection);
    // Removes every connection matching the pattern; true when any was.
    bool RemoveConnections(const MIDIConnection& pattern);
    const std::list<MIDIConnection>& GetConnections() const { return m_connections; }

    // A new table with the same connections, owned by the caller.
    CMIDIRoutingTable* Clone() const override;
    // True for another routing table with the same connections in order.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override;
    // Always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads into a copy of the list; the table takes it only when the read
    // succeeded and every connection is valid, within kMaxConnections. On a
    // partial stream an absent count keeps the length and absent values keep
    // the present connections' fields; a connection beyond the present ones
    // must be stored whole.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    std::list<MIDIConnection> m_connections;
};
} // namespace Orvik::Audio::MIDI

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::MIDI::CMIDIRoutingTable>
{
    static constexpr const char* Id = "{8AEA2701-2745-4DF5-A676-A38410DC2723}";
};
} // namespace Orvik::Runtime
