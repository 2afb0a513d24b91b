/*
 * Blends one stereo side into the other according to a selection from -1 to 1, leaving the
 * selected side unchanged. UpdateGains turns the selection into four gains, which FrameOperation
 * applies to a single frame and ProcessChannels to a run of samples, with the same arithmetic. The
 * selection sits in m_ramp[0]; the entries after it are steps that AdvanceRamp adds up to move it.
 */
#include "filters/CStereoChannelSelect.h"

#include "filters/CChannelSelectValueToText.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/FlushDenormal.h"

#include <emmintrin.h>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
// 0.01 in single precision, widened.
constexpr double kSelectPercent = static_cast<double>(0.01f);

const CParamInfos& SelectParamInfo()
{
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] =
            DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, -100.0, 100.0, 0.0,
                                           "Chan. Select", nullptr, "", new CChannelSelectValueToText());
        return list;
    }();
    return params;
}
} // namespace

CStereoChannelSelect::CStereoChannelSelect() : m_frames({2, 2, 0})
{
    SetInputParamsInfo(SelectParamInfo());
}

const IConstFilterProductInfo& CStereoChannelSelect::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Pan", "1.0", "Copyright Tarnwell Audio", "", 13,
                                         "");
    return info;
}

const IProcessInfo& CStereoChannelSelect::GetProcessInfo() const
{
    static const CProcessInfo info(2, 2);
    return info;
}

void CStereoChannelSelect::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    if (sampleRate == 0.0 || values.GetCount() < 1)
    {
        return;
    }
    m_ramp[0] = values.GetAt(0) * kSelectPercent;
    UpdateGains(m_ramp[0]);
}

void CStereoChannelSelect::Prepare(const ProcessingSetup&)
{
    m_frames.Resize(std::max(inputChannels, outputChannels), inputChannels, outputChannels);
}

void CStereoChannelSelect::ProcessBlock(const ProcessContext& context)
{
    m_frames.ProcessBlock(*this, context);
}

// Gains 0 and 1 weight left and right in the new left, gains 2 and 3 weight right and left in the
// new right. A selection of 0.25 gives 0.75 left + 0.25 right on the left side and leaves the
// right as it is; at 1 both sides carry right, at -1 both carry left.
void CStereoChannelSelect::UpdateGains(double selection)
{
    if (selection >= 0.0)
    {
        m_gains = {FlushDenormal(static_cast<float>(1.0 - selection)),
                   FlushDenormal(static_cast<float>(selection)), 1.0f, 0.0f};
    }
    else
    {
        m_gains = {1.0f, 0.0f, FlushDenormal(static_cast<float>(1.0 + selection)),
                   FlushDenormal(static_cast<float>(-selection))};
    }
}

void CStereoChannelSelect::FrameOperation(float* frame)
{
    if (outputChannels <= 1)
    {
        return;
    }
    // Both inputs are read first, because the second output still needs the old left sample.
    const float left = frame[0];
    const float right = frame[1];
    frame[0] = FlushDenormal(right * m_gains[1] + left * m_gains[0]);
    frame[1] = FlushDenormal(right * m_gains[2] + left * m_gains[3]);
}

void CStereoChannelSelect::ProcessChannels(float* channels, int channelStride, int count)
{
    if (outputChannels <= 1)
    {
        return;
    }
    // A local copy cannot be altered by the writes through the float pointers, so the gains can
    // stay in registers.
    const std::array<float, 4> gains = m_gains;
    float* left = channels;
    float* right = channels + channelStride;
    // Four instants at once, the same products and sums as one at a time;
    // FlushDenormal keeps what has a non-zero exponent field.
    const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    const __m128 zero = _mm_setzero_ps();
    const __m128 g0 = _mm_set1_ps(gains[0]);
    const __m128 g1 = _mm_set1_ps(gains[1]);
    const __m128 g2 = _mm_set1_ps(gains[2]);
    const __m128 g3 = _mm_set1_ps(gains[3]);
    int k = 0;
    // Ten samples take two passes here and leave two for the loop below. Loads and stores are
    // unaligned, so the channels may start at any float.
    for (; k + 4 <= count; k += 4)
    {
        const __m128 l = _mm_loadu_ps(left + k);
        const __m128 r = _mm_loadu_ps(right + k);
        const __m128 newLeft = _mm_add_ps(_mm_mul_ps(r, g1), _mm_mul_ps(l, g0));
        const __m128 newRight = _mm_add_ps(_mm_mul_ps(r, g2), _mm_mul_ps(l, g3));
        // A zero exponent field makes the mask all zeros, turning the sample into 0; any other
        // sample passes bit for bit.
        _mm_storeu_ps(left + k, _mm_and_ps(newLeft, _mm_cmpneq_ps(_mm_and_ps(newLeft, exponent), zero)));
        _mm_storeu_ps(right + k, _mm_and_ps(newRight, _mm_cmpneq_ps(_mm_and_ps(newRight, exponent), zero)));
    }
    for (; k < count; ++k)
    {
        const float l = left[k];
        const float r = right[k];
        left[k] = FlushDenormal(r * gains[1] + l * gains[0]);
        right[k] = FlushDenormal(r * gains[2] + l * gains[3]);
    }
}

void CStereoChannelSelect::SetRampStep(int row, const Containers::IConstValueVector<double>& increments)
{
    // Row r is stored at r + 1, behind the selection, so the limit keeps the write inside the
    // array.
    if (row >= kMaxRampRows || increments.GetCount() < 1)
    {
        return;
    }
    m_ramp[row + 1] = increments.GetAt(0) * kSelectPercent;
    m_rampRows = row + 1;
}

void CStereoChannelSelect::AdvanceRamp()
{
    // Runs from the highest step down, so each entry adds a neighbour that has already advanced.
    // With two rows, {0, 0.1, 0.02} becomes {0.12, 0.12, 0.02}; the opposite order would give 0.1
    // in front.
    for (int k = m_rampRows - 1; k >= 0; --k)
    {
        m_ramp[k] += m_ramp[k + 1];
    }
}
} // namespace Orvik::Audio::DSP::Filters
