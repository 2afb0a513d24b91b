// Save and restore of an XML state holding two channels of ten seconds of
// 48 kHz float samples as Base64, as a state chunk with an impulse response
// would: times of each phase and the peak heap it takes above what was live
// before it, with the process's peak resident size at the end.
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"
#include "testsupport/PhaseMeter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace Orvik::Serialization;

constexpr int kSampleRate = 48000;
constexpr int kSeconds = 10;
constexpr int kFrames = kSampleRate * kSeconds;

class CStereoSamples : public virtual ISerialize, public virtual IDeSerialize
{
public:
    std::vector<float> m_left;
    std::vector<float> m_right;

    bool Serialize(IWriteDataStream& stream) const override
    {
        const auto bytes = static_cast<std::int64_t>(m_left.size() * sizeof(float));
        return stream.WriteInt("sampleRate", kSampleRate) && stream.WriteData("left", m_left.data(), bytes) &&
               stream.WriteData("right", m_right.data(), bytes);
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        return Read(stream, "left", m_left) && Read(stream, "right", m_right);
    }

private:
    static bool Read(const IReadDataStream& stream, const char* name, std::vector<float>& samples)
    {
        std::int64_t size = 0;
        if (!stream.ReadData(name, static_cast<void*>(nullptr), size))
        {
            return false;
        }
        samples.resize(static_cast<std::size_t>(size) / sizeof(float));
        return stream.ReadData(name, static_cast<void*>(samples.data()), size);
    }
};

} // namespace

int main()
{
    CStereoSamples state;
    state.m_left.resize(kFrames);
    state.m_right.resize(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        const double decay = std::exp(-3.0 * i / kFrames);
        state.m_left[i] = static_cast<float>(decay * std::sin(0.011 * i));
        state.m_right[i] = static_cast<float>(decay * std::cos(0.017 * i));
    }
    std::printf("state: 2 x %d s of %d Hz float samples (%.1f MiB)\n", kSeconds, kSampleRate,
                2.0 * kFrames * sizeof(float) / (1024.0 * 1024.0));

    // The first round meets fresh memory; later ones show the steady cost of
    // a host that saves and restores again.
    std::unique_ptr<char[]> text;
    bool same = true;
    for (int round = 1; round <= 4; ++round)
    {
        std::printf("round %d\n", round);
        Orvik::TestSupport::MeasurePhase("save",
                [&]
                {
                    CXmlDataObject chunk("Preset", kXmlAttributes);
                    chunk.WriteObject("impulse", state);
                    char* printed = nullptr;
                    chunk.ToText(printed);
                    text.reset(printed);
                });
        CStereoSamples restored;
        bool read = false;
        Orvik::TestSupport::MeasurePhase("restore",
                [&]
                {
                    CXmlDataObject chunk("Preset", kXmlAttributes);
                    read = chunk.Parse(text.get()) && chunk.ReadObject("impulse", restored);
                });
        same = same && read && restored.m_left == state.m_left && restored.m_right == state.m_right;
    }
    std::printf("text: %.1f MiB\n", static_cast<double>(std::strlen(text.get())) / (1024.0 * 1024.0));

    std::printf("peak resident size: %.1f MiB; restored %s\n", Orvik::TestSupport::PeakResidentMiB(),
                same ? "exactly" : "WRONG");
    return same ? 0 : 1;
}
