#pragma once

#include "filters/tests/ParamSnapshots.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Orvik::Audio::DSP::Testing
{
// The first n output samples of channel 0 for a unit impulse, in blocks of
// 256 samples.
inline std::vector<float> ImpulseResponse(IFilter& filter, int n)
{
    std::vector<float> response;
    for (int offset = 0; offset < n; offset += 256)
    {
        const int count = std::min(256, n - offset);
        CStreamBuffers inputs(1, count);
        if (offset == 0)
        {
            inputs.Samples(0)[0] = 1.0f;
        }
        CStreamBuffers outputs(1, count);
        filter.Process(Block(inputs, outputs, count));
        response.insert(response.end(), outputs.Samples(0).begin(), outputs.Samples(0).end());
    }
    return response;
}

// The response's transform at a frequency: the filter's complex gain there
// once the response has decayed.
inline std::complex<double> TransformAt(const std::vector<float>& response, double frequency,
                                        double sampleRate)
{
    std::complex<double> sum;
    const double omega = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (std::size_t k = 0; k < response.size(); ++k)
    {
        sum += static_cast<double>(response[k]) * std::polar(1.0, -omega * static_cast<double>(k));
    }
    return sum;
}
} // namespace Orvik::Audio::DSP::Testing
