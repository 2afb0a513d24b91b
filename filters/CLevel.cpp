/*
 * Applies a percentage level as a squared gain. Snapshots set the level fraction and ramps step
 * it; UpdateCoefficients then squares it into the gain that FrameOperation multiplies in, so a
 * level change is not heard until that call.
 */
#include "filters/CLevel.h"

#include "filters/CopyInputsOrSilence.h"
#include "filters/FlushDenormalState.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/IConstFilterProperties.h"

#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CParamValueToText.h"

namespace Orvik::Audio::DSP::Filters
{
namespace
{
const CParamInfos& LevelParamInfo()
{
    static const CParamInfos params = []
    {
        // A full move from 0 to 100 % lasts at least 80 ms.
        DataModel::Objects::CMTSharedMetadata metadata;
        metadata.AddMaxSlopeItem(1250.0);
        CParamInfos list;
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] = DataModel::Objects::CParamInfo(
            DataModel::Objects::kParamTypeReal, 0.0, 100.0, 100.0, "Level", "%", "",
            new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), nullptr, &metadata);
        return list;
    }();
    return params;
}
} // namespace

// The exponent 0 makes the engine's update mask 0, so the gain is recomputed after every ramped
// sample.
CLevel::CLevel(int channels)
    : m_frames({channels, channels, 0}), m_processInfo(MakeChannelsProcessInfo(channels))
{
    SetInputParamsInfo(LevelParamInfo());
}

const IConstFilterProductInfo& CLevel::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Level", "1.0", "Copyright Tarnwell Audio", "", 13,
                                         "");
    return info;
}

void CLevel::SetInputProperties(const IConstFilterProperties& properties)
{
    const Containers::IConstValueVector<double>& values = properties.GetParamsValues();
    if (values.GetCount() == 1)
    {
        // 50 % becomes 0.5, which squares to a gain of 0.25, about -12 dB.
        m_level = values.GetAt(0) * 0.01;
    }
    UpdateCoefficients();
}

void CLevel::Prepare(const ProcessingSetup&)
{
    m_frames.Resize(std::max(inputChannels, outputChannels), inputChannels, outputChannels);
}

void CLevel::ProcessBlock(const ProcessContext& context)
{
    // The exact comparison works at full level because 100 * 0.01 rounds to exactly 1.0.
    if (context.variations == nullptr && m_level == 1.0)
    {
        CopyInputsOrSilence(context);
        return;
    }
    m_frames.ProcessBlock(*this, context);
}

void CLevel::FrameOperation(double* frame)
{
    for (int j = 0; j < outputChannels; ++j)
    {
        // No flush is needed here, as the engine flushes denormals when it converts doubles to
        // float samples.
        frame[j] *= m_gain;
    }
}

void CLevel::SetRampStep(int, const Containers::IConstValueVector<double>& increments)
{
    if (increments.GetCount() == 1)
    {
        // From 0 %, a step of 0.025 % per sample adds 0.00025 each time, so after 2000 samples the
        // level is 0.5 and the gain 0.25.
        m_levelStep = increments.GetAt(0) * 0.01;
    }
}
} // namespace Orvik::Audio::DSP::Filters
