#include "filters/CPreDelayFilter.h"

#include "filters/FlushDenormalState.h"

#include "dsp/CFilterProductInfo.h"

#include "datamodel/objects/CParamValueToText.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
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
    m_ramp[0] = delay;
    m_target = delay;
}

void CPreDelayFilter::Prepare(const ProcessingSetup&)
{
    const int channels = std::max(inputChannels, outputChannels);
    m_frames.Resize(channels, inputChannels, outputChannels);
    m_lines.Prepare(channels, static_cast<int>(m_maxDelay * 0.001 * sampleRate + 0.5) + 1);
    m_smoothing = 1.0 - std::exp(-20.0 / sampleRate * std::numbers::ln10);
}

void CPreDelayFilter::OnReset()
{
    m_lines.Clear();
    m_current = m_target;
    m_lines.SetDelay(m_current);
}

void CPreDelayFilter::ProcessBlock(const ProcessContext& context)
{
    m_frames.ProcessBlock(*this, context);
}

void CPreDelayFilter::FrameOperation(double* frame)
{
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
    if (row >= kMaxRampRows || increments.GetCount() < 1)
    {
        return;
    }
    m_ramp[row + 1] = increments.GetAt(0) * sampleRate * 0.001;
    m_rampRows = row + 1;
}

void CPreDelayFilter::AdvanceRamp()
{
    for (int k = m_rampRows - 1; k >= 0; --k)
    {
        m_ramp[k] += m_ramp[k + 1];
    }
}
} // namespace Orvik::Audio::DSP::Filters
