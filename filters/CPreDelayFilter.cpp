/*
 * Delays all channels by one gliding delay, with a shortcut for a settled delay of 0. ProcessBlock
 * first tries ProcessUndelayed, which records and copies the input; otherwise the frame engine
 * m_frames works through this object's frame, channel and ramp methods. Parameters and ramps move
 * m_target, m_current follows it by one smoothing step per frame, and m_lines receives the result
 * through SetDelay before it is read. Prepare sizes the lines and sets the smoothing, and OnReset
 * must then clear the lines before audio runs.
 */
#include "filters/CPreDelayFilter.h"

#include "filters/FlushDenormalState.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/FlushDenormal.h"
#include "dsp/IConstFilterPropertiesVariations.h"

#include "datamodel/objects/CParamValueToText.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
// Whether every sample is finite (its exponent field not all ones).
bool AllFinite(const float* samples, int count)
{
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    __m128i special = _mm_setzero_si128();
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + k));
        // Matches are gathered over the whole run and tested once at the end, which keeps the loop
        // free of branches.
        special = _mm_or_si128(special, _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent));
    }
    bool finite = _mm_movemask_epi8(special) == 0;
    for (; k < count && finite; ++k)
    {
        finite = std::isfinite(samples[k]);
    }
    return finite;
}

// output[k] = FlushDenormal(input[k]); the two may be the same buffer.
void CopyFlushed(const float* input, float* output, int count)
{
    const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    const __m128 zero = _mm_setzero_ps();
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128 four = _mm_loadu_ps(input + k);
        // A zero exponent field means zero or a denormal, and the mask turns those lanes into +0:
        // 1e-40 becomes 0, while normal values pass bit for bit. Each group is loaded before it is
        // stored, so working in place is possible.
        _mm_storeu_ps(output + k, _mm_and_ps(four, _mm_cmpneq_ps(_mm_and_ps(four, exponent), zero)));
    }
    for (; k < count; ++k)
    {
        output[k] = FlushDenormal(input[k]);
    }
}

bool Overlap(const float* a, const float* b, int count)
{
    const auto first = reinterpret_cast<std::uintptr_t>(a);
    const auto second = reinterpret_cast<std::uintptr_t>(b);
    const std::uintptr_t bytes = static_cast<std::uintptr_t>(count) * sizeof(float);
    // The ranges are half open: 64 samples take 256 bytes, so buffers starting exactly 256 bytes
    // apart do not overlap. Integers are compared because ordering pointers into different arrays
    // is unspecified.
    return first < second + bytes && second < first + bytes;
}

CParamInfos MakeDelayParam(double maxDelay)
{
    CParamInfos params;
    params.GetElements().SetSize(1, true);
    params.GetElements().GetData()[0] = DataModel::Objects::CParamInfo(
        DataModel::Objects::kParamTypeReal, 0.0, maxDelay, 0.0, "Pre-Delay", "ms", "",
        new DataModel::Objects::CParamValueToText("%.1f", false, "{value}"));
    return params;
}
} // namespace

CPreDelayFilter::CPreDelayFilter(const CPreDelaySettings& settings)
    : m_frames({settings.channels, settings.channels, 0}), m_maxDelay(settings.maxDelay),
      m_processInfo(MakeChannelsProcessInfo(settings.channels))
{
    SetInputParamsInfo(MakeDelayParam(settings.maxDelay));
}

// IFilter is a virtual base, so this constructor has to initialise it itself. Ramp, target and
// smoothing are left at their defaults; with a smoothing of 0 the copy's delay does not move until
// Prepare has run.
CPreDelayFilter::CPreDelayFilter(const CPreDelayFilter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_lines(other.m_lines), m_frames(other.m_frames),
      m_maxDelay(other.m_maxDelay), m_processInfo(other.m_processInfo)
{
}

const IConstFilterProductInfo& CPreDelayFilter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Delay Filter", "1.0", "Copyright Tarnwell Audio",
                                         "", 13, "");
    return info;
}

void CPreDelayFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    if (sampleRate == 0.0 || values.GetCount() < 1)
    {
        return;
    }
    const double delay = values.GetAt(0) * sampleRate * 0.001;
    // The ramp's base is set along with the target, or UpdateCoefficients would bring back the old
    // delay. m_current stays, so the change glides: 10 ms at 48000 Hz sets a target of 480
    // samples.
    m_ramp[0] = delay;
    m_target = delay;
}

void CPreDelayFilter::Prepare(const ProcessingSetup&)
{
    const int channels = std::max(inputChannels, outputChannels);
    m_frames.Resize(channels, inputChannels, outputChannels);
    // A delay of D samples needs D + 1 places, since the newest sample is written before the read.
    // For 100 ms at 48000 Hz that is 4801.
    m_lines.Prepare(channels, static_cast<int>(m_maxDelay * 0.001 * sampleRate + 0.5) + 1);
    // The factor 20 is one over 50 ms: at 48000 Hz, 2400 steps leave exp(-ln 10) = 10 % of a
    // change.
    m_smoothing = 1.0 - std::exp(-20.0 / sampleRate * std::numbers::ln10);
}

void CPreDelayFilter::OnReset()
{
    m_lines.Clear();
    // With the history gone there is nothing to sweep through, so the delay jumps to its target.
    m_current = m_target;
    m_lines.SetDelay(m_current);
}

void CPreDelayFilter::ProcessBlock(const ProcessContext& context)
{
    if (!ProcessUndelayed(context))
    {
        m_frames.ProcessBlock(*this, context);
    }
}

bool CPreDelayFilter::ProcessUndelayed(const ProcessContext& context)
{
    const int lines = m_lines.GetLineCount();
    const int n = context.samples;
    if (n <= 0 || inputChannels != lines || outputChannels != lines || context.inputs == nullptr ||
        context.outputs == nullptr || context.inputs->GetCount() < lines ||
        context.outputs->GetCount() < lines)
    {
        return false;
    }
    if (context.variations != nullptr)
    {
        // Variations within the block can move the target between samples, which only the frame
        // engine follows.
        if (context.variations->GetVariations(0).GetCount() > 0)
        {
            return false;
        }
        // Taking them twice, here and in the frame engine, changes nothing.
        if (const IConstFilterProperties* current = context.variations->GetCurrent())
        {
            SetInputProperties(*current);
        }
    }
    // Worked out after the start values are taken, as they may have moved m_target. Bitwise
    // equality with m_current means that further steps would change nothing either.
    const double next = FlushDenormalState((m_target - m_current) * m_smoothing + m_current);
    m_lines.SetDelay(m_current);
    if (std::bit_cast<std::uint64_t>(next) != std::bit_cast<std::uint64_t>(m_current) ||
        m_lines.delayInt != 0 || m_lines.delayFrac != 0.0)
    {
        return false;
    }
    // All channels are checked before any output is written, because after a refusal the frame
    // engine needs the inputs untouched. Non-finite samples are refused because the interpolation
    // multiplies a difference by 0, which gives NaN for infinity and not the plain copy.
    for (int i = 0; i < lines; ++i)
    {
        const IAudioStream& input = *context.inputs->GetAt(i);
        const IAudioStream& output = *context.outputs->GetAt(i);
        if (input.GetIncrement() != 1 || output.GetIncrement() != 1 || input.GetConstSamples() == nullptr ||
            output.GetConstSamples() == nullptr || !AllFinite(input.GetConstSamples(), n))
        {
            return false;
        }
        for (int j = 0; j < lines; ++j)
        {
            const float* other = context.inputs->GetAt(j)->GetConstSamples();
            // An output may be exactly its own input, but not a shifted part of it, and must not
            // touch another channel's input, which may still have to be read.
            if (j != i ? Overlap(output.GetConstSamples(), other, n)
                       : other != output.GetConstSamples() && Overlap(output.GetConstSamples(), other, n))
            {
                return false;
            }
        }
    }
    for (int i = 0; i < lines; ++i)
    {
        const float* input = context.inputs->GetAt(i)->GetConstSamples();
        // Recording comes before the copy, which may overwrite the input in place, so the line
        // keeps the samples as they arrived.
        m_lines.Record(i, input, n);
        CopyFlushed(input, context.outputs->GetAt(i)->GetSamples(), n);
    }
    if (context.variations != nullptr)
    {
        if (const IConstFilterProperties* next = context.variations->GetNext())
        {
            SetInputProperties(*next);
        }
    }
    return true;
}

void CPreDelayFilter::FrameOperation(double* frame)
{
    // The glide moves before the frame is read, in the same order as in ProcessChannels, so both
    // routes give the same delay for a frame.
    m_current = FlushDenormalState((m_target - m_current) * m_smoothing + m_current);
    m_lines.SetDelay(m_current);
    const int lines = m_lines.GetLineCount();
    for (int i = 0; i < lines; ++i)
    {
        frame[i] = m_lines.Process(i, frame[i]);
    }
}

void CPreDelayFilter::ProcessChannels(double* channels, int channelStride, int count)
{
    // Once the glide has arrived (its next step changes nothing), the delay
    // stays put for the whole chunk.
    const double next = FlushDenormalState((m_target - m_current) * m_smoothing + m_current);
    const int lines = m_lines.GetLineCount();
    if (std::bit_cast<std::uint64_t>(next) == std::bit_cast<std::uint64_t>(m_current))
    {
        m_lines.SetDelay(m_current);
        for (int i = 0; i < lines; ++i)
        {
            m_lines.ProcessSamples(i, channels + i * channelStride, count);
        }
        return;
    }
    // While the delay glides, the loop goes frame by frame, because all lines share one delay and
    // it must advance once per frame, not once per channel.
    for (int k = 0; k < count; ++k)
    {
        m_current = FlushDenormalState((m_target - m_current) * m_smoothing + m_current);
        m_lines.SetDelay(m_current);
        for (int i = 0; i < lines; ++i)
        {
            double& sample = channels[i * channelStride + k];
            sample = m_lines.Process(i, sample);
        }
    }
}

void CPreDelayFilter::SetRampStep(int row, const Containers::IConstValueVector<double>& increments)
{
    // Row 0 is stored in m_ramp[1], since m_ramp[0] holds the target itself. Rows past the limit
    // are dropped, and the last accepted row sets how many are followed.
    if (row >= kMaxRampRows || increments.GetCount() < 1)
    {
        return;
    }
    m_ramp[row + 1] = increments.GetAt(0) * sampleRate * 0.001;
    m_rampRows = row + 1;
}

void CPreDelayFilter::AdvanceRamp()
{
    // Running from the highest row down lets a changed increment count in the same step. A target
    // of 100 with increments 2 and 1 becomes 103, then 107; m_target follows in
    // UpdateCoefficients.
    for (int k = m_rampRows - 1; k >= 0; --k)
    {
        m_ramp[k] += m_ramp[k + 1];
    }
}
} // namespace Orvik::Audio::DSP::Filters
