/*
 * Supplies default answers for the filter interface, so that a leaf overrides only what it needs.
 * The leaf's constructor fills the description lists through the protected setters, and the
 * getters return those same lists. Setup must come before the first block: it stores rate, channel
 * counts and block size in the protected fields that the hooks read. Blocks then reach the leaf
 * through PreProcess and ProcessBlock, and parameters through OnInputParamsChanged. Left alone,
 * the base has no outputs, no latency and no tail.
 */
#pragma once

#include "dsp/IFilter.h"

#include "datamodel/objects/CCurveInfo.h"
#include "datamodel/objects/CCustomPropertyInfo.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CStringInfo.h"
#include "datamodel/objects/CSurfaceInfo.h"
#include "foundation/coreutilities/TDynamicCollection.h"

#include <cstdint>

namespace Orvik::Audio::DSP
{
using CParamInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                      Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;
using CStringInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo,
                                      Containers::IConstVector<DataModel::Objects::IConstStringInfo>>;
using CCurveInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo,
                                      Containers::IConstVector<DataModel::Objects::IConstCurveInfo>>;
using CSurfaceInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo,
                                      Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>>;
using CCustomPropertyInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CCustomPropertyInfo,
                                      DataModel::Objects::IConstCustomPropertyInfo,
                                      Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>>;

// The base of every leaf filter. It keeps the description lists that the
// leaf fills in its constructor, chooses the configuration and channel
// counts in Setup, skips silent blocks once the tail has passed, and turns
// the interface into a few hooks (Prepare, OnReset, ProcessBlock,
// OnInputParamsChanged). The leaf supplies Clone, GetProductInfo and
// GetProcessInfo, and the value getters of the outputs it has.
class CBaseCoreDSPFilter : public virtual IFilter
{
public:
    CBaseCoreDSPFilter() = default;
    // Copies the run state too, such as the rate, channel counts and silent count, not just the
    // descriptions; Setup on the copy starts that state afresh.
    CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other) = default;
    CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;

    void Setup(double sampleRate, const ProcessingSetup& setup) override;
    void Suspend() override {}

    // This and the other description getters return a reference into the filter, which must not
    // outlive it.
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetInputParamsInfo() const override
    {
        return m_inputParamsInfo;
    }
    const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetInputStringsInfo() const override
    {
        return m_inputStringsInfo;
    }
    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetInputCurvesInfo() const override
    {
        return m_inputCurvesInfo;
    }
    const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
    GetInputSurfacesInfo() const override
    {
        return m_inputSurfacesInfo;
    }
    const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    GetInputCustomPropertiesInfo() const override
    {
        return m_inputCustomPropertiesInfo;
    }
    // Calls OnInputParamsChanged when a parameter is flagged; the other
    // kinds are the business of leaves that have them.
    void SetInputProperties(const IConstFilterProperties& properties) override;

    // The configuration at the chosen index, or the main one.
    const IIOConfiguration& GetCurrentIOConfiguration() const override;
    int GetTailSize() const override { return tailSize; }
    int GetLatency() const override { return latency; }

    // True while a tail is still sounding, when the leaf asks to run on silence, or when there is
    // MIDI input that the leaf processes.
    bool NeedsProcessing(const ProcessContext& context) const override;
    void Process(const ProcessContext& context) override;
    // True when the block was computed; false when the outputs were only silenced or there are
    // none.
    bool ProcessSilence(const ProcessContext& context) override;
    // Reaches the leaf's hook only: the silent count and the sound-seen flag stay as they are, and
    // Setup is what clears them.
    void Reset() override { OnReset(); }

    bool HandlesBypass() const override { return false; }
    // Only stores the flag. Nothing in this class reads it, so a leaf that reacts to bypass must
    // do so itself.
    void SetBypass(bool value) override { bypassed = value; }
    bool KeepsTailWhenBypassed() const override { return false; }
    bool PassesMIDIThrough() const override { return false; }

    Serialization::ISerializable* GetInternalState() override { return nullptr; }
    void OnInternalStateLocked() override {}
    void OnInternalStateLoaded() override {}
    IOutputDataSync* GetOutputDataSync() override { return nullptr; }

    void UpdateOutputValues() override;
    void UpdateOutputData() override {}

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetOutputParamsInfo() const override
    {
        return m_outputParamsInfo;
    }
    // Empty by default. A leaf that describes output parameters must override this as well, or the
    // descriptions and values would differ in number; the same holds for the other kinds of
    // output.
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    GetPrivateOutputParamsInfo() const override
    {
        return m_privateOutputParamsInfo;
    }
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;
    const Containers::IConstVector<DataModel::Objects::IConstStringInfo>&
    GetOutputStringsInfo() const override
    {
        return m_outputStringsInfo;
    }
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override;
    // Goes with the values above: a leaf that overrides one needs the other, with a flag for each
    // string.
    const Containers::IConstVector<Core::IDirty>& GetOutputStringsDirty() const override;
    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetOutputCurvesInfo() const override
    {
        return m_outputCurvesInfo;
    }
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override;
    const Containers::IConstVector<Core::IDirty>& GetOutputCurvesDirty() const override;
    const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
    GetOutputSurfacesInfo() const override
    {
        return m_outputSurfacesInfo;
    }
    const Containers::IConstValueVector<const Math::IBinaryFunction&>&
    GetOutputSurfacesValues() const override;
    const Containers::IConstVector<Core::IDirty>& GetOutputSurfacesDirty() const override;
    const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    GetOutputCustomPropertiesInfo() const override
    {
        return m_outputCustomPropertiesInfo;
    }
    const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
    GetOutputCustomPropertiesValues() const override;
    const Containers::IConstVector<Core::IDirty>& GetOutputCustomPropertiesDirty() const override;

    void* GetReservedObject() override { return nullptr; }
    int GetReservedValue() const override { return -1; }

    // Hooks, with their defaults.
    virtual void OnInputParamsChanged(const Containers::IConstValueVector<double>&) {}
    // Gets the sample count of a block that is not computed, so that a leaf that keeps time or
    // moving state can advance it. Called after the current parameters are applied and before the
    // outputs are silenced.
    virtual void OnSkippedSilence(int) {}
    // UpdateOutputValues calls this hook first and OnOutputValuesUpdated straight after.
    virtual void OnUpdateOutputValues() {}
    virtual void OnOutputValuesUpdated() {}
    // Overriding this does not change the configuration in use, as GetCurrentIOConfiguration reads
    // the member directly. It is -1 before Setup.
    virtual int GetIOConfigurationIndex() const { return m_ioConfigurationIndex; }
    // Set by ProcessSilence and kept until the next sound block or Setup, so ProcessBlock can tell
    // which kind of block it is given.
    virtual bool IsProcessingSilence() const { return m_processingSilence; }
    // Called with the new rate, counts and block size already in the fields, and before any
    // default parameters arrive. An override of OnSetup that skips the base must call it itself.
    virtual void Prepare(const ProcessingSetup&) {}
    // Called by Setup with whether rate, configuration, channels or block
    // size changed; calls Prepare either way.
    virtual void OnSetup(const ProcessingSetup& setup, bool changed);
    // Runs last in Setup, after Prepare and the default parameters, and again on each Reset.
    virtual void OnReset() {}
    // Process calls this even when the inputs or outputs are null, so a leaf must test a list that
    // its caller may leave out. For computed silence the inputs are a list of empty streams.
    virtual void ProcessBlock(const ProcessContext&) {}
    // True makes silent blocks run through ProcessBlock even after the tail, for a leaf that makes
    // sound without input.
    virtual bool AlwaysNeedsProcessing() const { return false; }
    // Without this, waiting MIDI events do not keep a silent block from being skipped.
    virtual bool ProcessesMIDIInput() const { return false; }
    // Called just before ProcessBlock, with both lists present; the variations may be null.
    virtual void PreProcess(const Containers::IConstVector<IAudioStream>*, Containers::IVector<IAudioStream>*,
                            int, const IConstFilterPropertiesVariations*)
    {
    }

protected:
    // The bookkeeping of a block with sound, which Process does before
    // ProcessBlock: for a filter whose block its owner runs another way.
    void NoteSoundBlock(int samples);

    // Replace a description list by copies of the given ones (constructor only).
    void SetInputParamsInfo(const CParamInfos& infos) { m_inputParamsInfo = infos; }
    void SetInputStringsInfo(const CStringInfos& infos) { m_inputStringsInfo = infos; }
    void SetInputCurvesInfo(const CCurveInfos& infos) { m_inputCurvesInfo = infos; }
    void SetInputSurfacesInfo(const CSurfaceInfos& infos) { m_inputSurfacesInfo = infos; }
    void SetInputCustomPropertiesInfo(const CCustomPropertyInfos& infos)
    {
        m_inputCustomPropertiesInfo = infos;
    }
    void SetOutputParamsInfo(const CParamInfos& infos) { m_outputParamsInfo = infos; }
    void SetPrivateOutputParamsInfo(const CParamInfos& infos) { m_privateOutputParamsInfo = infos; }
    void SetOutputStringsInfo(const CStringInfos& infos) { m_outputStringsInfo = infos; }
    void SetOutputCurvesInfo(const CCurveInfos& infos) { m_outputCurvesInfo = infos; }
    void SetOutputSurfacesInfo(const CSurfaceInfos& infos) { m_outputSurfacesInfo = infos; }
    void SetOutputCustomPropertiesInfo(const CCustomPropertyInfos& infos)
    {
        m_outputCustomPropertiesInfo = infos;
    }

    double sampleRate = 0.0;
    // In samples, compared with the silent count in NeedsProcessing: 0 means no tail, a negative
    // value one that never ends. Setup leaves it alone, so the leaf sets it.
    int tailSize = 0;
    int latency = 0;
    bool bypassed = false;
    // After Setup neither count exceeds the configuration's, and a negative request has been
    // replaced by the full count.
    int inputChannels = 0;
    int outputChannels = 0;
    // Taken from the set-up as given; Process does not check blocks against it.
    int maxBlockSize = 0;

private:
    CParamInfos m_inputParamsInfo;
    CStringInfos m_inputStringsInfo;
    CCurveInfos m_inputCurvesInfo;
    CSurfaceInfos m_inputSurfacesInfo;
    CCustomPropertyInfos m_inputCustomPropertiesInfo;
    CParamInfos m_outputParamsInfo;
    CParamInfos m_privateOutputParamsInfo;
    CStringInfos m_outputStringsInfo;
    CCurveInfos m_outputCurvesInfo;
    CSurfaceInfos m_outputSurfacesInfo;
    CCustomPropertyInfos m_outputCustomPropertiesInfo;
    // Silent samples since the last sound block or Setup. Its 64 bits keep long silences from
    // wrapping round.
    std::int64_t m_silentSamples = 0;
    bool m_processingSilence = false;
    // Turns true with the first sound block that has samples, and false again only in Setup.
    bool m_soundSeen = false;
    // -1 until Setup stores an index.
    int m_ioConfigurationIndex = -1;
};
} // namespace Orvik::Audio::DSP
