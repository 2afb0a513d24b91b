/*
 * Scales the first two channels of a frame by a left and a right gain, both derived from one pan
 * position. A parameter change sets the position and recomputes the gains at once, while a ramp
 * moves the position by a stored step, after which the gains must be computed again. ProcessBlock
 * passes the filter itself to m_frames, which works through its public frame and ramp methods.
 */
#include "filters/CSimplePan.h"

#include "filters/CopyInputsOrSilence.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/FlushDenormal.h"

#include "datamodel/objects/CParamValueToText.h"

#include <cmath>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
// 0.01 in single precision, widened.
constexpr double kPercent = static_cast<double>(0.01f);

const CParamInfos& PanParamInfo()
{
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] = DataModel::Objects::CParamInfo(
            DataModel::Objects::kParamTypeReal, -100.0, 100.0, 0.0, "Pan", "%", "",
            new DataModel::Objects::CParamValueToText("%+.0f", false, "{value}"));
        return list;
    }();
    return params;
}
} // namespace

CSimplePan::CSimplePan() : m_frames({2, 2, 0})
{
    SetInputParamsInfo(PanParamInfo());
}

const IConstFilterProductInfo& CSimplePan::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Pan", "1.0", "Copyright Tarnwell Audio", "", 13,
                                         "");
    return info;
}

const IProcessInfo& CSimplePan::GetProcessInfo() const
{
    static const CProcessInfo info(2, 2);
    return info;
}

void CSimplePan::OnInputParamsChanged(const Containers::IConstValueVector<double>& values)
{
    if (sampleRate == 0.0 || values.GetCount() < 1)
    {
        return;
    }
    // The position must be stored first, since UpdateCoefficients reads it. A value of 50 gives
    // about 0.5, so left becomes 0.5 / 1.5 = 0.333 and right 1.5 / 1.5 = 1.
    m_position = values.GetAt(0) * kPercent;
    UpdateCoefficients();
}

void CSimplePan::Prepare(const ProcessingSetup&)
{
    m_frames.Resize(std::max(inputChannels, outputChannels), inputChannels, outputChannels);
}

void CSimplePan::ProcessBlock(const ProcessContext& context)
{
    // At the centre both gains are 1, so a plain copy gives the same result. With variations the
    // position may move within the block, so the frame engine has to run.
    if (context.variations == nullptr && m_position == 0.0)
    {
        CopyInputsOrSilence(context);
        return;
    }
    m_frames.ProcessBlock(*this, context);
}

void CSimplePan::FrameOperation(float* frame)
{
    if (outputChannels <= 1)
    {
        return;
    }
    frame[0] = FlushDenormal(frame[0] * m_leftGain);
    frame[1] = FlushDenormal(frame[1] * m_rightGain);
}

void CSimplePan::SetRampStep(int, const Containers::IConstValueVector<double>& increments)
{
    if (increments.GetCount() >= 1)
    {
        // Scaled like the position itself, so that AdvanceRamp can add it directly.
        m_positionStep = increments.GetAt(0) * kPercent;
    }
}

void CSimplePan::UpdateCoefficients()
{
    const double normaliser = 1.0 / (std::abs(m_position) + 1.0);
    m_leftGain = FlushDenormal(static_cast<float>((1.0 - m_position) * normaliser));
    m_rightGain = FlushDenormal(static_cast<float>((1.0 + m_position) * normaliser));
}
} // namespace Orvik::Audio::DSP::Filters
