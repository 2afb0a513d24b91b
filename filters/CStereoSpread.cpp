/*
 * Turns the "Spread" percentage into a coefficient, m_spread, and mixes each side of a stereo
 * frame with the other by it. m_normaliser is derived from m_spread in UpdateCoefficients, which
 * therefore has to run after a change of m_spread and before FrameOperation uses the two together.
 * Blocks pass through m_frames, which is handed this object for the per-frame work, unless the
 * setting leaves the signal unchanged.
 */
#include "filters/CStereoSpread.h"

#include "filters/CopyInputsOrSilence.h"
#include "filters/FlushDenormalState.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IConstFilterProperties.h"

#include "datamodel/objects/CParamValueToText.h"

#include <cmath>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
// 0.01 in single precision, widened.
constexpr double kSpreadPercent = static_cast<double>(0.01f);

const CParamInfos& SpreadParamInfo()
{
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] = DataModel::Objects::CParamInfo(
            DataModel::Objects::kParamTypeReal, 0.0, 100.0, 100.0, "Spread", "%", "",
            new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"));
        return list;
    }();
    return params;
}
} // namespace

CStereoSpread::CStereoSpread() : m_frames({2, 2, 0})
{
    SetInputParamsInfo(SpreadParamInfo());
}

const IConstFilterProductInfo& CStereoSpread::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Stereo Spread", "1", "Copyright Tarnwell Audio",
                                         "", 13, "");
    return info;
}

const IProcessInfo& CStereoSpread::GetProcessInfo() const
{
    static const CProcessInfo info = []
    {
        const CIOConfiguration stereo(2, 2, "Stereo");
        return CProcessInfo(1, &stereo, 0);
    }();
    return info;
}

void CStereoSpread::SetInputProperties(const IConstFilterProperties& properties)
{
    const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kFilterParams);
    bool dirty = false;
    for (int i = 0; i < flags.GetCount() && !dirty; ++i)
    {
        dirty = flags.GetAt(i)->IsDirty();
    }
    if (!dirty)
    {
        return;
    }
    const Containers::IConstValueVector<double>& values = properties.GetParamsValues();
    if (values.GetCount() == 1)
    {
        // The coefficient measures the distance from 100 %: 100 gives exactly 0, 50 about -0.5.
        // With another number of values the previous one stays.
        m_spread = (values.GetAt(0) - 100.0) * kSpreadPercent;
    }
    UpdateCoefficients();
}

void CStereoSpread::Prepare(const ProcessingSetup&)
{
    m_frames.Resize(std::max(inputChannels, outputChannels), inputChannels, outputChannels);
}

void CStereoSpread::ProcessBlock(const ProcessContext& context)
{
    // At exactly 0 the normaliser is 1, so a plain copy will do. Variations rule this out, as a
    // ramp may leave 0 within the block.
    if (context.variations == nullptr && m_spread == 0.0)
    {
        CopyInputsOrSilence(context);
        return;
    }
    m_frames.ProcessBlock(*this, context);
}

void CStereoSpread::FrameOperation(double* frame)
{
    if (m_frames.GetFrameSize() < 2)
    {
        return;
    }
    // Both sides are read before either is overwritten in place. At 50 %, left 1 and right 0
    // become about 0.667 and 0.333.
    const double left = frame[0];
    const double right = frame[1];
    frame[0] = FlushDenormalState((left - m_spread * right) * m_normaliser);
    frame[1] = FlushDenormalState((right - m_spread * left) * m_normaliser);
}

void CStereoSpread::SetRampStep(int, const Containers::IConstValueVector<double>& increments)
{
    if (increments.GetCount() == 1)
    {
        // An increment is a difference, so the offset of 100 drops out.
        m_spreadStep = increments.GetAt(0) * kSpreadPercent;
    }
}

void CStereoSpread::UpdateCoefficients()
{
    // Taking the magnitude keeps the divisor at 1 or more.
    m_normaliser = 1.0 / (std::abs(m_spread) + 1.0);
}
} // namespace Orvik::Audio::DSP::Filters
