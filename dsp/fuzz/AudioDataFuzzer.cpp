// Feeds arbitrary XML documents to the audio data reader, with and without a
// current value. Whatever it accepts must be within its buffers (ASan checks
// the accesses) and must store and read back equal.
#include "FuzzStreams.h"

#include "dsp/CAudioData.h"

#include "foundation/serialization/CMemDataObject.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace
{
using namespace Orvik::Audio;

// An interleaved stereo value, the current value of partial reads.
std::unique_ptr<CAudioData> MakeCurrent()
{
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(48000.0);
    data->SetSamplesCount(4);
    data->SetChannelsCount(2);
    auto* buffer = new float[8]{0.5f, -0.5f, 0.25f, -0.25f, 0.125f, -0.125f, 1.0f, -1.0f};
    for (int c = 0; c < 2; ++c)
    {
        DSP::CAudioStream& channel = data->GetChannel(c);
        channel.samples = buffer;
        channel.offset = c;
        channel.increment = 2;
        channel.length = 4;
        channel.ownsSamples = c == 0;
    }
    return data;
}

void CheckRoundTrip(const CAudioData& data)
{
    Orvik::Serialization::CMemDataObject stored;
    Fuzz::Check(CAudioData::Serialize(stored, data));
    const std::unique_ptr<CAudioData> again = CAudioData::DeSerialize(stored, nullptr);
    Fuzz::Check(again != nullptr && AudioDataEquals(data, *again));
    const CAudioData copy(data);
    Fuzz::Check(AudioDataEquals(data, copy));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::unique_ptr<CAudioData> current = MakeCurrent();
    Fuzz::ReadAsDocuments(
        data, size,
        [](const Orvik::Serialization::IReadDataStream& stream)
        {
            for (const DSP::IAudioData* value :
                 {static_cast<DSP::IAudioData*>(nullptr), static_cast<DSP::IAudioData*>(current.get())})
            {
                if (const auto read = CAudioData::DeSerialize(stream, value))
                {
                    CheckRoundTrip(*read);
                }
            }
        });
    return 0;
}
