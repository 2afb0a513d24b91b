#pragma once

#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/abi/IParameterChanges.h"

#include <array>
#include <memory>
#include <vector>

namespace Orvik::Audio::VST3Host
{
// The points of one parameter in one call, at most kCapacity of them, kept
// in order of their sample offsets.
class CVST3ParamValueQueue : public TVST3Object<OrvikExt::VST3::IParamValueQueue>
{
public:
    static constexpr int kCapacity = 16;

    OrvikExt::VST3::ParamID getParameterId() override { return m_id; }
    OrvikExt::VST3::int32 getPointCount() override { return m_count; }
    OrvikExt::VST3::tresult getPoint(OrvikExt::VST3::int32 index, OrvikExt::VST3::int32& sampleOffset,
                                     OrvikExt::VST3::ParamValue& value) override;
    OrvikExt::VST3::tresult addPoint(OrvikExt::VST3::int32 sampleOffset, OrvikExt::VST3::ParamValue value,
                                     OrvikExt::VST3::int32& index) override;

    void Reset(OrvikExt::VST3::ParamID id)
    {
        m_id = id;
        m_count = 0;
    }

private:
    struct CPoint
    {
        OrvikExt::VST3::int32 offset;
        OrvikExt::VST3::ParamValue value;
    };
    OrvikExt::VST3::ParamID m_id = 0;
    int m_count = 0;
    std::array<CPoint, kCapacity> m_points{};
};

// The parameter changes of one call: as many queues as the plug-in has
// parameters, made at construction, so that adding never allocates.
// A queue handed out stays the list's.
class CVST3ParameterChanges : public TVST3Object<OrvikExt::VST3::IParameterChanges>
{
public:
    explicit CVST3ParameterChanges(int capacity);
    ~CVST3ParameterChanges() override;

    OrvikExt::VST3::int32 getParameterCount() override { return m_used; }
    OrvikExt::VST3::IParamValueQueue* getParameterData(OrvikExt::VST3::int32 index) override;
    OrvikExt::VST3::IParamValueQueue* addParameterData(const OrvikExt::VST3::ParamID& id,
                                                       OrvikExt::VST3::int32& index) override;

    void Clear() { m_used = 0; }
    // Adds a point to the parameter's queue; false when there is no room.
    bool AddPoint(OrvikExt::VST3::ParamID id, int sampleOffset, double value);

private:
    std::vector<std::unique_ptr<CVST3ParamValueQueue, void (*)(CVST3ParamValueQueue*)>> m_queues;
    int m_used = 0;
};
} // namespace Orvik::Audio::VST3Host
