#include "filters/CStereoChannelSelect.h"

#include "filters/CChannelSelectValueToText.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/FlushDenormal.h"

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
    const std::array<float, 4> gains = m_gains;
    float* left = channels;
    float* right = channels + channelStride;
    for (int k = 0; k < count; ++k)
    {
        const float l = left[k];
        const float r = right[k];
        left[k] = FlushDenormal(r * gains[1] + l * gains[0]);
        right[k] = FlushDenormal(r * gains[2] + l * gains[3]);
    }
}

void CStereoChannelSelect::SetRampStep(int row, const Containers::IConstValueVector<double>& increments)
{
    if (row >= kMaxRampRows || increments.GetCount() < 1)
    {
        return;
    }
    m_ramp[row + 1] = increments.GetAt(0) * kSelectPercent;
    m_rampRows = row + 1;
}

void CStereoChannelSelect::AdvanceRamp()
{
    for (int k = m_rampRows - 1; k >= 0; --k)
    {
        m_ramp[k] += m_ramp[k + 1];
    }
}
} // namespace Orvik::Audio::DSP::Filters
