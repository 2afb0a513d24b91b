/*
 * Provides a filter whose hooks leave traces for a test to read. The constructor declares its
 * parameters, string, curve and custom property to the base class, which then calls the hooks.
 * Each hook notes what it was given in public members, and ProcessBlock also copies or silences
 * audio. Tests set the switches and read the records directly; the lists keep growing until a test
 * clears them.
 */
#pragma once

#include "dsp/AudioStreamOperations.h"
#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"

#include <vector>

namespace Orvik::Audio::DSP::Testing
{
// A leaf filter for tests: parameters "A" and "B" (defaults 1 and 2), a
// string "S", a curve "C" and a custom property "P"; it copies its inputs to
// its outputs (or silences them when muted) and records what the base hands
// to its hooks.
class CSpyFilter : public CBaseCoreDSPFilter
{
public:
    explicit CSpyFilter(CProcessInfo processInfo = MakeChannelsProcessInfo(2)) : m_processInfo(processInfo)
    {
        CParamInfos params;
        // The list must have its size before elements are assigned through GetData.
        params.GetElements().SetSize(2, true);
        params.GetElements().GetData()[0] = DataModel::Objects::CParamInfo(2, -10.0, 10.0, 1.0, "A");
        params.GetElements().GetData()[1] = DataModel::Objects::CParamInfo(2, -10.0, 10.0, 2.0, "B");
        SetInputParamsInfo(params);
        CStringInfos strings;
        strings.GetElements().SetSize(1, true);
        strings.GetElements().GetData()[0] = DataModel::Objects::CStringInfo("S", nullptr, "text");
        SetInputStringsInfo(strings);
        CCurveInfos curves;
        curves.GetElements().SetSize(1, true);
        curves.GetElements().GetData()[0] = DataModel::Objects::CCurveInfo("C");
        SetInputCurvesInfo(curves);
        CCustomPropertyInfos properties;
        properties.GetElements().SetSize(1, true);
        properties.GetElements().GetData()[0] = DataModel::Objects::CCustomPropertyInfo("P");
        SetInputCustomPropertiesInfo(properties);
    }

    // Copies the whole object, so a clone starts with the records and switches gathered so far.
    IFilter* Clone() const override { return new CSpyFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info("Test", "Spy");
        return info;
    }
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    bool KeepsTailWhenBypassed() const override { return keepsTail; }
    bool PassesMIDIThrough() const override { return passesMIDI; }

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override
    {
        ++paramsChanges;
        // Replaces the earlier values and takes on the new count, so params mirrors the latest
        // call only.
        params.assign(values.GetCount(), 0.0);
        for (int i = 0; i < values.GetCount(); ++i)
        {
            params[i] = values.GetAt(i);
        }
    }
    void OnSkippedSilence(int samples) override { skipped.push_back(samples); }
    void OnSetup(const ProcessingSetup& setup, bool changed) override
    {
        // Noted first and then passed on, so the base class still does its own setup work.
        setupChanges.push_back(changed);
        CBaseCoreDSPFilter::OnSetup(setup, changed);
    }
    void ProcessBlock(const ProcessContext& context) override
    {
        // Noted before the streams are looked at, so a block without inputs or outputs is recorded
        // too.
        processed.push_back(context.samples);
        // Tells a missing list (-1) from an empty one (0). As -1 is also the starting value, check
        // processed to know whether a block ran.
        midiSeen = context.midiInput != nullptr ? context.midiInput->GetCount() : -1;
        // Muting needs outputs only. When not muted, a block without inputs leaves the outputs
        // untouched.
        if (mute && context.outputs != nullptr)
        {
            SilenceAudioStreams(*context.outputs, context.samples);
        }
        else if (context.inputs != nullptr && context.outputs != nullptr)
        {
            CopyAudioStreams(*context.inputs, *context.outputs, context.samples);
        }
    }

    // Sets an inherited member directly, letting a test choose the tail that the base class sees.
    void SetTail(int samples) { tailSize = samples; }
    void SetLatency(int samples) { latency = samples; }
    int InputChannels() const { return inputChannels; }
    int OutputChannels() const { return outputChannels; }

    std::vector<int> processed;
    std::vector<int> skipped;
    std::vector<bool> setupChanges;
    std::vector<double> params;
    int paramsChanges = 0;
    int midiSeen = -1;
    bool keepsTail = false;
    bool passesMIDI = false;
    // Outputs silence instead of the inputs.
    bool mute = false;

private:
    CProcessInfo m_processInfo;
};
} // namespace Orvik::Audio::DSP::Testing
