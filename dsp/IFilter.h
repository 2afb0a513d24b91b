#pragma once

#include "dsp/IConstFilterProductInfo.h"
#include "dsp/IIOConfiguration.h"
#include "dsp/IProcessInfo.h"
#include "dsp/ProcessContext.h"
#include "dsp/ProcessingSetup.h"

#include "foundation/containers/IConstValueVector.h"
#include "foundation/containers/IConstVector.h"
#include "foundation/core/IDirty.h"

namespace Orvik::Math
{
class IFunction;
class IBinaryFunction;
} // namespace Orvik::Math

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
class IConstStringInfo;
class IConstCurveInfo;
class IConstSurfaceInfo;
class IConstCustomPropertyInfo;
class IDynamicPropertyValue;
} // namespace Orvik::DataModel::Objects

namespace Orvik::Serialization
{
class ISerializable;
}

namespace Orvik::Audio::DSP
{
class IConstFilterProperties;
class IOutputDataSync;

// Every audio processing node: the product graph, its composites and every
// leaf filter. Values come in five kinds, always in this order: parameters,
// strings, curves, surfaces, custom properties; item i of a value list
// belongs to description i. Output parameters come as a public and a private
// list; the output objects carry one change flag each, set by the filter and
// cleared by the reader. Every list returned stays valid and keeps its
// length for the filter's life. SetInputProperties and the block operations
// never overlap; Setup, Suspend and UpdateOutputData are kept apart from the
// blocks by the caller's processing lock.
class IFilter
{
public:
    // An independent copy, owned by the caller, to be set up before use.
    virtual IFilter* Clone() const = 0;
    virtual const IConstFilterProductInfo& GetProductInfo() const = 0;
    // May allocate; chooses the configuration and clears the processing state.
    virtual void Setup(double sampleRate, const ProcessingSetup& setup) = 0;
    virtual void Suspend() = 0;

    virtual const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    GetInputParamsInfo() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstStringInfo>&
    GetInputStringsInfo() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>&
    GetInputCurvesInfo() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
    GetInputSurfacesInfo() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    GetInputCustomPropertiesInfo() const = 0;
    // Takes the items whose flag is set in the snapshot.
    virtual void SetInputProperties(const IConstFilterProperties& properties) = 0;

    virtual const IProcessInfo& GetProcessInfo() const = 0;
    // The configuration chosen by the last Setup.
    virtual const IIOConfiguration& GetCurrentIOConfiguration() const = 0;
    // Samples the output keeps sounding after the input falls silent;
    // negative means without end.
    virtual int GetTailSize() const = 0;
    virtual int GetLatency() const = 0;

    // Whether a block of silent inputs must still be processed.
    virtual bool NeedsProcessing(const ProcessContext& context) const = 0;
    virtual void Process(const ProcessContext& context) = 0;
    // A block of silent inputs; true when the outputs were computed, false
    // when they were only marked silent.
    virtual bool ProcessSilence(const ProcessContext& context) = 0;
    // Clears the processing state, keeping the settings.
    virtual void Reset() = 0;

    virtual bool HandlesBypass() const = 0;
    virtual void SetBypass(bool bypassed) = 0;
    // While bypassed the filter is fed silence and its output is added.
    virtual bool KeepsTailWhenBypassed() const = 0;
    // While bypassed, the block's MIDI input goes straight to the output.
    virtual bool PassesMIDIThrough() const = 0;

    virtual Serialization::ISerializable* GetInternalState() = 0;
    virtual void OnInternalStateLocked() = 0;
    virtual void OnInternalStateLoaded() = 0;
    // Null: the caller's own clock decides when outputs are due.
    virtual IOutputDataSync* GetOutputDataSync() = 0;

    virtual void UpdateOutputValues() = 0;
    // Refreshes the output objects and sets the flags of those that changed.
    virtual void UpdateOutputData() = 0;

    virtual const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    GetOutputParamsInfo() const = 0;
    virtual const Containers::IConstValueVector<double>& GetOutputParamsValues() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    GetPrivateOutputParamsInfo() const = 0;
    virtual const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstStringInfo>&
    GetOutputStringsInfo() const = 0;
    virtual const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const = 0;
    virtual const Containers::IConstVector<Core::IDirty>& GetOutputStringsDirty() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>&
    GetOutputCurvesInfo() const = 0;
    virtual const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const = 0;
    virtual const Containers::IConstVector<Core::IDirty>& GetOutputCurvesDirty() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
    GetOutputSurfacesInfo() const = 0;
    virtual const Containers::IConstValueVector<const Math::IBinaryFunction&>&
    GetOutputSurfacesValues() const = 0;
    virtual const Containers::IConstVector<Core::IDirty>& GetOutputSurfacesDirty() const = 0;
    virtual const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
    GetOutputCustomPropertiesInfo() const = 0;
    virtual const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
    GetOutputCustomPropertiesValues() const = 0;
    virtual const Containers::IConstVector<Core::IDirty>& GetOutputCustomPropertiesDirty() const = 0;

    // Null and -1 in every filter; no caller.
    virtual void* GetReservedObject() = 0;
    virtual int GetReservedValue() const = 0;

    virtual ~IFilter() = default;
};
} // namespace Orvik::Audio::DSP
