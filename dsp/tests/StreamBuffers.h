/*
 * Owns sample vectors and exposes them as a stream list, so tests can pass audio to processing
 * code and inspect the same memory afterwards.
 */
#pragma once

#include "dsp/CAudioStreams.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::DSP::Testing
{
// Planar channels, each viewing a vector of its own, as a CAudioStreams list.
class CStreamBuffers
{
public:
    explicit CStreamBuffers(std::vector<std::vector<float>> channels)
        : m_data(std::move(channels)), m_records(new CAudioStream[m_data.size()]),
          m_streams(static_cast<int>(m_data.size()), m_records.get(), false)
    {
        for (std::size_t i = 0; i < m_data.size(); ++i)
        {
            m_records[i].samples = m_data[i].data();
            m_records[i].length = static_cast<int>(m_data[i].size());
        }
    }

    CStreamBuffers(int channels, int length, float fill = 0.0f)
        : CStreamBuffers(std::vector<std::vector<float>>(channels, std::vector<float>(length, fill)))
    {
    }

    CAudioStreams& Streams() { return m_streams; }
    CAudioStream& Stream(int i) { return m_records[i]; }
    // Change the values only: resizing the vector would leave the stream record with an old
    // pointer and length.
    std::vector<float>& Samples(int i) { return m_data[i]; }

private:
    // Members are initialized in this order, and each of the later two uses the one before it.
    std::vector<std::vector<float>> m_data;
    std::unique_ptr<CAudioStream[]> m_records;
    CAudioStreams m_streams;
};
} // namespace Orvik::Audio::DSP::Testing
