/*
 * Gives plug-in tests a filter whose inputs and outputs can be checked from outside. Property
 * changes arrive through SetInputProperties, which passes them to the base class and then records
 * what was flagged and delivered; ProcessBlock may call it again with a block's next values before
 * it copies the audio and refreshes the outputs. The rated custom property shows whether sample
 * rate and block size reach a value through its interfaces, and the counter gives serialization a
 * state to save and restore.
 */
#pragma once

#include "datamodel/objects/CCustomPropertyInfo.h"
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "dsp/AudioStreamOperations.h"
#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CFilterProperties.h"
#include "dsp/CParamsValues.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IAudioInit.h"
#include "dsp/IConstFilterPropertiesVariations.h"
#include "dsp/ISampleRate.h"

#include "foundation/containers/TPointersValueVector.h"
#include "foundation/containers/ValueVector.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerializable.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
// A custom-property value that follows the processing setup: it answers
// the sample-rate and audio-initialisation interfaces and counts how often
// it was changed in place.
class CRatedValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                    public virtual DSP::ISampleRate,
                    public virtual DSP::IAudioInit
{
public:
    const void* GetInterface(const char* typeId) const override
    {
        // Casting away const selects the overload below, so both share one lookup; without the
        // cast this method would call itself endlessly.
        return const_cast<CRatedValue*>(this)->GetInterface(typeId);
    }
    void* GetInterface(const char* typeId) override
    {
        // Ids are compared by their text, not their address, so typeId must point to a string; an
        // id other than the two handled here yields null.
        if (std::strcmp(typeId, Runtime::TTypeIdentity<DSP::ISampleRate>::Id) == 0)
        {
            // The cast to the interface must come before the conversion to void*: each base can
            // sit at its own address inside the object, and the result has to be cast back to
            // exactly the interface asked for.
            return static_cast<DSP::ISampleRate*>(this);
        }
        if (std::strcmp(typeId, Runtime::TTypeIdentity<DSP::IAudioInit>::Id) == 0)
        {
            return static_cast<DSP::IAudioInit*>(this);
        }
        return nullptr;
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // Only the rate is stored. blockSize is left out, so a value read into a fresh object
        // keeps block size 0 and differs from an original initialised with another size.
        return stream.WriteDouble("rate", rate);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadDouble("rate", rate);
    }
    const char* GetTypeId() const override { return "{5C0E4E63-7A55-4B8B-9E0F-2E1B9D7A0C11}"; }
    IDynamicPropertyValue* Clone() const override { return new CRatedValue(*this); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        // A value of another class gives a null pointer here and so counts as different. Both
        // fields must match exactly: equal rates with block sizes 64 and 128 are unequal.
        const auto* rated = dynamic_cast<const CRatedValue*>(&other);
        return rated != nullptr && rated->rate == rate && rated->blockSize == blockSize;
    }
    void SetSampleRate(double value) override { rate = value; }
    double GetSampleRate() const override { return rate; }
    void Init(const DSP::CAudioInitSetup& setup) override { blockSize = setup.maxBlockSize; }

    double rate = 0.0;
    int blockSize = 0;
};

// The description of the custom property, with a CRatedValue as default.
class CRatedInfo : public DataModel::CObjectInfo, public virtual DataModel::Objects::IConstCustomPropertyInfo
{
public:
    CRatedInfo() : CObjectInfo("Rated") {}
    const DataModel::Objects::IDynamicPropertyValue& GetDefaultValue() const override { return m_default; }

private:
    CRatedValue m_default;
};

// A counter as the filter's internal state.
class CCounterState : public virtual Serialization::ISerializable
{
public:
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("count", count);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadInt("count", count);
    }
    int count = 0;
};

// A filter with an input of every kind and outputs of every kind but
// surfaces and custom properties: parameters "Level" (0..10, limited to 100
// units/s up and 50 units/s down) and "Free" (0..10), a string, a curve, a
// surface and a CRatedValue custom property; an output parameter, a private
// output parameter, an output string and an output curve, all updated by
// every block; and a counter as internal state. It records what it is given.
class CTestFilter : public DSP::CBaseCoreDSPFilter
{
public:
    CTestFilter() : m_processInfo(DSP::MakeChannelsProcessInfo(2))
    {
        DataModel::Testing::CFakeMetadata slopes;
        // The limits carry a sign, so the one for falling is negative. They go to Level alone,
        // which lets a test compare a limited and an unlimited parameter in one filter.
        slopes.SetParam("max_slope", 100.0);
        slopes.SetParam("min_slope", -50.0);
        DSP::CParamInfos params;
        params.GetElements().SetSize(2, true);
        params.GetElements().GetData()[0] = DataModel::Objects::CParamInfo(
            2, 0.0, 10.0, 0.0, "Level", nullptr, nullptr, nullptr, nullptr, &slopes);
        params.GetElements().GetData()[1] = DataModel::Objects::CParamInfo(2, 0.0, 10.0, 0.0, "Free");
        SetInputParamsInfo(params);
        DSP::CStringInfos strings;
        strings.GetElements().SetSize(1, true);
        strings.GetElements().GetData()[0] = DataModel::Objects::CStringInfo("Name", nullptr, "first");
        SetInputStringsInfo(strings);
        DSP::CCurveInfos curves;
        curves.GetElements().SetSize(1, true);
        curves.GetElements().GetData()[0] = DataModel::Objects::CCurveInfo("Shape");
        SetInputCurvesInfo(curves);
        DSP::CSurfaceInfos surfaces;
        surfaces.GetElements().SetSize(1, true);
        surfaces.GetElements().GetData()[0] = DataModel::Objects::CSurfaceInfo("Field");
        SetInputSurfacesInfo(surfaces);
        DSP::CCustomPropertyInfos properties;
        properties.GetElements().SetSize(1, true);
        properties.GetElements().GetData()[0] = DataModel::Objects::CCustomPropertyInfo(CRatedInfo());
        SetInputCustomPropertiesInfo(properties);

        DSP::CParamInfos outputs;
        outputs.GetElements().SetSize(1, true);
        outputs.GetElements().GetData()[0] = DataModel::Objects::CParamInfo(2, 0.0, 1.0, 0.0, "Meter");
        SetOutputParamsInfo(outputs);
        DSP::CParamInfos privateOutputs;
        privateOutputs.GetElements().SetSize(1, true);
        privateOutputs.GetElements().GetData()[0] =
            DataModel::Objects::CParamInfo(2, 0.0, 1e9, 0.0, "Blocks");
        SetPrivateOutputParamsInfo(privateOutputs);
        DSP::CStringInfos outputStrings;
        outputStrings.GetElements().SetSize(1, true);
        outputStrings.GetElements().GetData()[0] = DataModel::Objects::CStringInfo("Status");
        SetOutputStringsInfo(outputStrings);
        DSP::CCurveInfos outputCurves;
        outputCurves.GetElements().SetSize(1, true);
        outputCurves.GetElements().GetData()[0] = DataModel::Objects::CCurveInfo("Response");
        SetOutputCurvesInfo(outputCurves);
        m_status.SetCount(1);
        m_status.SetAt(0, "idle");
        // The list gets the address of a member. m_responseCurve is declared before m_response, so
        // it is constructed before the list and destroyed after it; keep that order.
        m_response.Set(0, &m_responseCurve);
        m_stringDirty.GetElements().SetSize(1, false);
        m_curveDirty.GetElements().SetSize(1, false);
    }

    IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        static const DSP::CFilterProductInfo info("Test", "Every kind");
        return info;
    }
    const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Hands out the public member itself, so loading a state changes the same count that a test
    // sets or reads directly. The filter keeps ownership.
    Serialization::ISerializable* GetInternalState() override { return &state; }
    void OnInternalStateLocked() override { ++stateLocks; }
    void OnInternalStateLoaded() override { ++stateResets; }

    void SetInputProperties(const DSP::IConstFilterProperties& properties) override
    {
        DSP::CBaseCoreDSPFilter::SetInputProperties(properties);
        ++inputCalls;
        // Starts from zero at each call, so flagged describes only the latest delivery: two dirty
        // entries of one kind give 2, a kind without changes gives 0.
        flagged.assign(DSP::kFilterPropertyKinds, 0);
        for (int kind = 0; kind < DSP::kFilterPropertyKinds; ++kind)
        {
            // This local hides the member function of the same name inside the loop body only; the
            // calls after the loop reach the function.
            const auto& flags = properties.GetDirtyFlags(kind);
            for (int i = 0; i < flags.GetCount(); ++i)
            {
                flagged[kind] += flags.GetAt(i)->IsDirty() ? 1 : 0;
            }
        }
        // Read only when flagged, so receivedRate keeps the last rate delivered with a change. A
        // flagged value of another class leaves it alone too.
        if (flags(DSP::kFilterCustomProperties))
        {
            const auto& value = properties.GetCustomProperties().GetAt(0).Get();
            if (const auto* rated = dynamic_cast<const CRatedValue*>(&value))
            {
                receivedRate = rated->rate;
            }
        }
        if (flags(DSP::kFilterStrings))
        {
            // Keeps the pointer, not a copy of the text, so it can be read only as long as the
            // delivered string exists.
            receivedString = properties.GetStrings().GetAt(0).Get();
        }
        // Parameter values are taken whether flagged or not, so params mirrors the latest call in
        // full.
        for (int i = 0; i < 2; ++i)
        {
            params[i] = properties.GetParamsValues().GetAt(i);
        }
    }

    void ProcessBlock(const DSP::ProcessContext& context) override
    {
        ++blocks;
        // Cleared first so that a block without variations, or with no rows, reports steps of 0
        // rather than those of an earlier block.
        increments[0] = increments[1] = 0.0;
        if (context.variations != nullptr)
        {
            const auto& rows = context.variations->GetVariations(DSP::kFilterParams);
            for (int i = 0; i < 2 && rows.GetCount() > 0; ++i)
            {
                increments[i] = rows.GetAt(0)->GetAt(i);
            }
            // The steps are read before the next values are taken over. This call also raises
            // inputCalls and rebuilds flagged, so a block with variations counts as one more
            // delivery, and the meter below already reflects the next values.
            SetInputProperties(*context.variations->GetNext());
        }
        if (context.inputs != nullptr && context.outputs != nullptr)
        {
            DSP::CopyAudioStreams(*context.inputs, *context.outputs, context.samples);
        }
        // Scales Level from 0..10 to the meter's 0..1: a level of 2.5 gives 0.25.
        m_meter.SetAt(0, params[0] / 10.0);
        m_blocks.SetAt(0, blocks);
        // Text and curve stay the same, but both are flagged at each block, as if new ones had
        // been published. Nothing in this class clears the flags.
        m_stringDirty.GetAt(0)->SetDirty();
        m_curveDirty.GetAt(0)->SetDirty();
    }

    void UpdateOutputValues() override { ++outputValueUpdates; }
    // The status text is republished at every update.
    void UpdateOutputData() override
    {
        ++outputDataUpdates;
        m_stringDirty.GetAt(0)->SetDirty();
    }

    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override { return m_meter; }
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_blocks;
    }
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override
    {
        return m_status;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputStringsDirty() const override
    {
        return m_stringDirty;
    }
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_response;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputCurvesDirty() const override
    {
        return m_curveDirty;
    }

    void SetLatencySamples(int samples) { latency = samples; }

    CCounterState state;
    std::vector<int> flagged = std::vector<int>(DSP::kFilterPropertyKinds, 0);
    int inputCalls = 0;
    int blocks = 0;
    // The parameter values last given and the last block's steps per sample.
    double params[2] = {0.0, 0.0};
    double increments[2] = {0.0, 0.0};
    // -1 means that no rate has been received yet; it differs from 0, the rate of an untouched
    // CRatedValue.
    double receivedRate = -1.0;
    const char* receivedString = nullptr;
    // Atomic, unlike the other counters, so it can be raised on one thread and read on another
    // without a data race.
    std::atomic<int> stateLocks{0};
    int stateResets = 0;
    int outputValueUpdates = 0;
    int outputDataUpdates = 0;

private:
    bool flags(int kind) const { return flagged[kind] > 0; }

    using CDirtyList =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

    DSP::CProcessInfo m_processInfo;
    DSP::CParamsValues m_meter{1};
    DSP::CParamsValues m_blocks{1};
    Containers::ValueVector<const char*, Core::CCharString> m_status;
    Math::CConstantFunction m_responseCurve{-6.0};
    Containers::TPointersValueVector<Math::IFunction, const Math::IFunction&> m_response{1};
    CDirtyList m_stringDirty;
    CDirtyList m_curveDirty;
};
} // namespace Orvik::Audio::Plugin::Testing
