/*
 * Carries parameter changes for a processing block as a list of queues, one per parameter, each
 * holding value points at sample offsets. A writer calls addParameterData for an id and then
 * addPoint on the queue it returns; a reader walks both levels by index.
 */
#pragma once

#include "hosting/vst3/abi/FUnknown.h"

namespace OrvikExt::VST3
{
class IParamValueQueue : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IParamValueQueue");
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    // index is an output: the position given to the new point.
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

// The queues handed out are borrowed: the list keeps them.
class IParameterChanges : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IParameterChanges");
    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;

protected:
    ~IParameterChanges() = default;
};
} // namespace OrvikExt::VST3
