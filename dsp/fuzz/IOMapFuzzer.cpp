// Feeds arbitrary XML documents to the processor I/O map reader. A map it
// accepts has inverse maps within bounds and stores and reads back equal; a
// refused read leaves the map as it was.
#include "FuzzStreams.h"

#include "dsp/CProcessorIOMap.h"

#include "foundation/serialization/CMemDataObject.h"

#include <cstddef>
#include <cstdint>

namespace
{
using Orvik::Audio::DSP::CProcessorIOMap;
namespace Fuzz = Orvik::Audio::Fuzz;

// Aborts unless each entry of the inverse is either -1 or an index whose map entry leads back to
// the same channel. For a map {1}, the inverse {-1, 0} passes: channel 0 is unused and channel 1
// comes from index 0.
void CheckInverse(const CProcessorIOMap::IntVector& inverse, int count, const CProcessorIOMap::IntVector& map)
{
    Fuzz::Check(inverse.GetCount() <= CProcessorIOMap::kMaxChannels);
    for (int c = 0; c < inverse.GetCount(); ++c)
    {
        const int index = inverse.GetData()[c];
        // The bounds are tested before the map is read, so a bad index stops the run here instead
        // of reading outside the map.
        Fuzz::Check(index == -1 ||
                    (index >= 0 && index < count && index < map.GetCount() && map.GetData()[index] == c));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::ReadAsDocuments(data, size,
                          [](const Orvik::Serialization::IReadDataStream& stream)
                          {
                              CProcessorIOMap map;
                              // The map starts with contents of its own, so a refused read that
                              // had cleared or partly overwritten it would differ from the copy
                              // taken below.
                              map.SetInputsCount(2);
                              map.SetOutputMapping(0, 1);
                              const CProcessorIOMap before(map);
                              if (!map.DeSerialize(stream))
                              {
                                  Fuzz::Check(map == before);
                                  return;
                              }
                              CheckInverse(map.GetInputsInverse(), map.GetInputsCount(), map.GetInputsMap());
                              CheckInverse(map.GetOutputsInverse(), map.GetOutputsCount(),
                                           map.GetOutputsMap());
                              Orvik::Serialization::CMemDataObject stored;
                              map.Serialize(stored);
                              CProcessorIOMap again;
                              // Reading into a fresh map means that equality can only come from
                              // what was stored, not from values left over in the target.
                              Fuzz::Check(again.DeSerialize(stored) && again == map);
                          });
    return 0;
}
