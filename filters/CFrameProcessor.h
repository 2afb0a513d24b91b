#pragma once

#include "dsp/FlushDenormal.h"
#include "dsp/IConstFilterPropertiesVariations.h"
#include "dsp/ProcessContext.h"

#include "foundation/core/Array.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace Orvik::Audio::DSP::Filters
{
// Where a frame engine reads or writes a stream: sample k lies at samples +
// k * increment; position is the index of the next sample.
struct SampleCursor
{
    const float* samples = nullptr;
    float* output = nullptr;
    int increment = 0;
    int position = 0;
};

// The per-sample engine of the frame-based filters. For every sample it
// gathers one sample of each input into a frame (outputs beyond the inputs
// start at 0), lets the filter work on the frame, and scatters the frame to
// the outputs. With variations it applies the block's start values, ramps
// per sample and applies the end values last. A filter may also offer
//   void ProcessChannels(T* channels, int channelStride, int count);
// which, outside ramps, gets chunks of up to kChunkSamples samples of every
// frame channel at once (channel c's samples at channels + c *
// channelStride) to work on in place, so that it can keep its state in
// registers; it must give what FrameOperation gives frame by frame. The
// filter provides:
//   void FrameOperation(T* frame);
//   void SetRampStep(int row, const Containers::IConstValueVector<double>& increments);
//   void AdvanceRamp();            after each sample written, while ramping
//   void UpdateCoefficients();     every 2^k samples while ramping
// Sized by Resize at set-up; ProcessBlock allocates nothing.
template <class T> class CFrameProcessor
{
public:
    struct Settings
    {
        int inputs = 0;
        int outputs = 0;
        // The coefficient update runs every 2^k samples.
        int updateIntervalExponent = 0;
    };

    explicit CFrameProcessor(const Settings& settings)
        : m_updateMask((1 << settings.updateIntervalExponent) - 1)
    {
        Resize(std::max(settings.inputs, settings.outputs), settings.inputs, settings.outputs);
    }
    CFrameProcessor(const CFrameProcessor& other)
        : m_frame(other.m_frame), m_chunk(other.m_chunk), m_inputs(other.m_inputs),
          m_outputs(other.m_outputs), m_updateMask(other.m_updateMask)
    {
    }
    CFrameProcessor& operator=(const CFrameProcessor&) = delete;

    static constexpr int kChunkSamples = 64;

    // New frame samples are 0 and new cursors zeroed; kept ones stay.
    void Resize(int frameSize, int inputs, int outputs)
    {
        m_frame.SetCount(std::max(frameSize, 0));
        m_chunk.SetCount(std::max(frameSize, 0) * kChunkSamples);
        m_inputs.SetCount(std::max(inputs, 0));
        m_outputs.SetCount(std::max(outputs, 0));
    }

    int GetFrameSize() const { return m_frame.GetCount(); }

    template <class Filter> void ProcessBlock(Filter& filter, const ProcessContext& context)
    {
        const int inputs = m_inputs.GetCount();
        const int outputs = m_outputs.GetCount();
        if (inputs > 0 && (context.inputs == nullptr || context.inputs->GetCount() < inputs))
        {
            return;
        }
        if (outputs > 0 && (context.outputs == nullptr || context.outputs->GetCount() < outputs))
        {
            return;
        }
        int rows = 0;
        if (context.variations != nullptr)
        {
            if (const IConstFilterProperties* current = context.variations->GetCurrent())
            {
                filter.SetInputProperties(*current);
            }
            const auto& variations = context.variations->GetVariations(0);
            rows = variations.GetCount();
            for (int row = 0; row < rows; ++row)
            {
                filter.SetRampStep(row, *variations.GetAt(row));
            }
        }
        for (int i = 0; i < inputs; ++i)
        {
            const IAudioStream* stream = context.inputs->GetAt(i);
            m_inputs[i] = {stream->GetConstSamples(), nullptr, stream->GetIncrement(), 0};
        }
        for (int j = 0; j < outputs; ++j)
        {
            IAudioStream* stream = context.outputs->GetAt(j);
            m_outputs[j] = {nullptr, stream->GetSamples(), stream->GetIncrement(), 0};
        }
        const int n = context.samples;
        if constexpr (requires(T * channels) { filter.ProcessChannels(channels, 0, 0); })
        {
            if (rows == 0)
            {
                ProcessChunks(filter, n);
                FinishBlock(filter, context);
                return;
            }
        }
        T* frame = m_frame.GetData();
        for (int s = 0; s < n; ++s)
        {
            for (int i = 0; i < inputs; ++i)
            {
                SampleCursor& cursor = m_inputs[i];
                frame[i] = cursor.samples != nullptr ? static_cast<T>(cursor.samples[cursor.position]) : T(0);
                cursor.position += cursor.increment;
            }
            for (int k = inputs; k < outputs; ++k)
            {
                frame[k] = T(0);
            }
            filter.FrameOperation(frame);
            for (int j = 0; j < outputs; ++j)
            {
                SampleCursor& cursor = m_outputs[j];
                if (cursor.output != nullptr)
                {
                    cursor.output[cursor.position] = ToSample(frame[j]);
                }
                cursor.position += cursor.increment;
            }
            if (rows > 0)
            {
                filter.AdvanceRamp();
                if ((s & m_updateMask) == 0)
                {
                    filter.UpdateCoefficients();
                }
            }
        }
        FinishBlock(filter, context);
    }

private:
    template <class Filter> static void FinishBlock(Filter& filter, const ProcessContext& context)
    {
        if (context.variations != nullptr)
        {
            if (const IConstFilterProperties* next = context.variations->GetNext())
            {
                filter.SetInputProperties(*next);
            }
        }
    }

    template <class Filter> void ProcessChunks(Filter& filter, int n)
    {
        const int inputs = m_inputs.GetCount();
        const int outputs = m_outputs.GetCount();
        T* chunk = m_chunk.GetData();
        for (int start = 0; start < n; start += kChunkSamples)
        {
            const int count = std::min(kChunkSamples, n - start);
            for (int i = 0; i < inputs; ++i)
            {
                Gather(m_inputs[i], chunk + i * kChunkSamples, count);
            }
            for (int j = inputs; j < outputs; ++j)
            {
                std::fill_n(chunk + j * kChunkSamples, count, T(0));
            }
            filter.ProcessChannels(chunk, kChunkSamples, count);
            for (int j = 0; j < outputs; ++j)
            {
                Scatter(chunk + j * kChunkSamples, m_outputs[j], count);
            }
        }
    }

    static void Gather(SampleCursor& cursor, T* channel, int count)
    {
        const int increment = cursor.increment;
        if (cursor.samples == nullptr)
        {
            std::fill_n(channel, count, T(0));
        }
        else
        {
            const float* samples = cursor.samples + cursor.position;
            if (increment == 1 && std::is_same_v<T, float>)
            {
                std::copy_n(samples, count, channel);
            }
            else if (increment == 1)
            {
                int k = 0;
                if constexpr (std::is_same_v<T, double>)
                {
                    for (; k + 4 <= count; k += 4)
                    {
                        const __m128 four = _mm_loadu_ps(samples + k);
                        _mm_storeu_pd(channel + k, _mm_cvtps_pd(four));
                        _mm_storeu_pd(channel + k + 2, _mm_cvtps_pd(_mm_movehl_ps(four, four)));
                    }
                }
                for (; k < count; ++k)
                {
                    channel[k] = static_cast<T>(samples[k]);
                }
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    channel[k] = static_cast<T>(samples[k * increment]);
                }
            }
        }
        cursor.position += count * increment;
    }

    static void Scatter(const T* channel, SampleCursor& cursor, int count)
    {
        const int increment = cursor.increment;
        if (cursor.output != nullptr)
        {
            float* output = cursor.output + cursor.position;
            if (increment == 1 && std::is_same_v<T, float>)
            {
                std::copy_n(channel, count, output);
            }
            else if (increment == 1)
            {
                int k = 0;
                if constexpr (std::is_same_v<T, double>)
                {
                    // ToSample on four values at once: the exponent field
                    // masked out compares equal to 0 exactly when it is 0.
                    const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
                    const __m128 zero = _mm_setzero_ps();
                    for (; k + 4 <= count; k += 4)
                    {
                        const __m128 four = _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(channel + k)),
                                                          _mm_cvtpd_ps(_mm_loadu_pd(channel + k + 2)));
                        const __m128 kept = _mm_cmpneq_ps(_mm_and_ps(four, exponent), zero);
                        _mm_storeu_ps(output + k, _mm_and_ps(four, kept));
                    }
                }
                for (; k < count; ++k)
                {
                    output[k] = ToSample(channel[k]);
                }
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    output[k * increment] = ToSample(channel[k]);
                }
            }
        }
        cursor.position += count * increment;
    }

    static float ToSample(T value)
    {
        if constexpr (std::is_same_v<T, float>)
        {
            return value;
        }
        else
        {
            return FlushDenormal(static_cast<float>(value));
        }
    }

    Core::Array<T> m_frame;
    // kChunkSamples samples of each frame channel, one channel after another.
    Core::Array<T> m_chunk;
    Core::Array<SampleCursor> m_inputs;
    Core::Array<SampleCursor> m_outputs;
    int m_updateMask;
};
} // namespace Orvik::Audio::DSP::Filters
