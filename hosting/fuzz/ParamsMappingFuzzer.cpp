// Feeds arbitrary XML documents to the parameter mapping table's reader. A
// table it accepts stays within its bounds with finite limits in [0, 1] and
// stores and reads back equal; a read that fails leaves the table as it was.
#include "dsp/fuzz/FuzzStreams.h"

#include "hosting/actions/CParamsMappingTable.h"

#include "foundation/serialization/CMemDataObject.h"

#include <cstddef>
#include <cstdint>

namespace
{
using Orvik::Audio::PluginHost::CParamsMappingTable;
namespace Fuzz = Orvik::Audio::Fuzz;

// Reads each document into a table that already holds entries, so that a failed read has something
// to spoil. A refused document must leave the table equal to a copy taken beforehand. An accepted
// one must pass the bounds check here and then come back equal after being stored and read into a
// fresh table.
bool InBounds(const CParamsMappingTable& table)
{
    if (table.GetCount() > CParamsMappingTable::kMaxLists ||
        table.GetEntriesCount() > CParamsMappingTable::kMaxTotalEntries)
    {
        return false;
    }
    for (int l = 0; l < table.GetCount(); ++l)
    {
        if (table[l].GetCount() > CParamsMappingTable::kMaxEntries)
        {
            return false;
        }
        for (int e = 0; e < table[l].GetCount(); ++e)
        {
            const auto& entry = table[l][e];
            // Written as a negated "inside the range", because every comparison with a NaN is
            // false: a NaN limit is rejected here, while a test for "below 0 or above 1" would let
            // it pass.
            if (!(entry.min >= 0.0 && entry.min <= 1.0 && entry.max >= 0.0 && entry.max <= 1.0))
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::ReadAsDocuments(data, size,
                          [](const Orvik::Serialization::IReadDataStream& stream)
                          {
                              // Built anew for each document, with lists of one and two entries,
                              // so a read that cleared or changed only part of the table shows in
                              // the comparison.
                              CParamsMappingTable table(2);
                              table[0].Add(0, 3);
                              table[1].Add(1, 4);
                              table[1].Add(0, 2);
                              const CParamsMappingTable before(table);
                              if (!table.DeSerialize(stream))
                              {
                                  Fuzz::Check(table.IsEqual(before));
                                  return;
                              }
                              Fuzz::Check(InBounds(table));
                              Orvik::Serialization::CMemDataObject stored;
                              table.Serialize(stored);
                              // Starts without the entries set above, so equality has to come from
                              // the stored data.
                              CParamsMappingTable again;
                              Fuzz::Check(again.DeSerialize(stored) && again.IsEqual(table));
                          });
    return 0;
}
