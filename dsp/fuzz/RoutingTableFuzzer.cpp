// Feeds arbitrary XML documents to the MIDI routing table reader. A table it
// accepts holds only valid connections in order and stores and reads back
// equal; a refused read leaves the table as it was.
#include "FuzzStreams.h"

#include "dsp/CMIDIRoutingTable.h"

#include "foundation/serialization/CMemDataObject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
using Orvik::Audio::MIDI::CMIDIRoutingTable;
namespace Fuzz = Orvik::Audio::Fuzz;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::ReadAsDocuments(data, size,
                          [](const Orvik::Serialization::IReadDataStream& stream)
                          {
                              CMIDIRoutingTable table;
                              table.AddConnection({0, 1, 1, 0, 0});
                              table.AddConnection({1, 0, 0, 2, 3});
                              const CMIDIRoutingTable before(table);
                              if (!table.DeSerialize(stream))
                              {
                                  Fuzz::Check(table.IsEqual(before));
                                  return;
                              }
                              const auto& connections = table.GetConnections();
                              Fuzz::Check(std::is_sorted(connections.begin(), connections.end()));
                              for (const auto& connection : connections)
                              {
                                  Fuzz::Check(connection.IsValid());
                              }
                              Orvik::Serialization::CMemDataObject stored;
                              table.Serialize(stored);
                              CMIDIRoutingTable again;
                              Fuzz::Check(again.DeSerialize(stored) && again.IsEqual(table));
                          });
    return 0;
}
