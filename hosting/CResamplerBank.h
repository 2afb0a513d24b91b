#pragma once

#include <vector>

struct SRC_STATE_tag;

namespace Orvik::Audio::PluginHost
{
// One libsamplerate converter per channel, all of one quality: 0 the fastest
// sinc, 2 the best sinc, anything else the medium sinc.
class CResamplerBank
{
public:
    CResamplerBank(int channels, int quality);
    CResamplerBank(const CResamplerBank&) = delete;
    CResamplerBank& operator=(const CResamplerBank&) = delete;
    ~CResamplerBank();

    int GetChannelsCount() const { return static_cast<int>(m_converters.size()); }
    // The output samples a converter of this quality holds back at the given
    // ratio before it gives any (measured on a converter of its own, fed
    // silence); -1.0 on a converter error.
    double MeasureLatency(double ratio) const;
    // Converts frames of each of the first channels (at most the bank's)
    // into outputs of room samples each; the frames the last converted
    // channel produced (0 on an error).
    int Process(const float* const* inputs, float* const* outputs, int channels, int frames, int room,
                double ratio);

private:
    int m_type;
    std::vector<SRC_STATE_tag*> m_converters;
};
} // namespace Orvik::Audio::PluginHost
