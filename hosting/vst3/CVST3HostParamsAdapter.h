#pragma once

#include "foundation/containers/IVector.h"
#include "hosting/vst3/CVST3HostParamAdapter.h"
#include "hosting/vst3/TVST3Ptr.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvik::Audio::VST3Host
{
// Every parameter of a hosted VST 3 plug-in's controller as a model
// parameter, element i bound to the controller's parameter i, with the value
// cache of normalized values the processor sends to the audio component.
// Descriptions are read once at construction. The count is the index of the
// last automatable parameter plus 1; element access reaches every parameter.
class CVST3HostParamsAdapter : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    static constexpr OrvikExt::VST3::ParamID kNoParamID = 0xFFFFFFFFu;
    // A larger count from the controller is cut to this.
    static constexpr int kMaxParameters = 100000;

    CVST3HostParamsAdapter(OrvikExt::VST3::IEditController* controller, CVST3Guard& guard);
    ~CVST3HostParamsAdapter() override;
    CVST3HostParamsAdapter(const CVST3HostParamsAdapter&) = delete;
    CVST3HostParamsAdapter& operator=(const CVST3HostParamsAdapter&) = delete;

    int GetCount() const override { return m_exposedCount; }
    const DataModel::ICaptureParam* GetAt(int index) const override { return Find(index); }
    DataModel::ICaptureParam* GetAt(int index) override { return Find(index); }
    // Null for an index outside the full parameter count.
    CVST3HostParamAdapter* Find(int index) const;

    int GetParameterCount() const { return int(m_params.size()); }
    // kNoParamID where the description could not be read.
    OrvikExt::VST3::ParamID GetParamID(int index) const { return m_ids[std::size_t(index)]; }
    // The cache entry of the index; the caller keeps it below the count.
    std::atomic<double>& GetCachedValue(int index) const { return m_values[std::size_t(index)]; }
    // -1 for a parameter that cannot be automated or is unknown.
    int FindAutomatableIndex(OrvikExt::VST3::ParamID id) const;
    // -1 for an unknown parameter.
    int FindIndex(OrvikExt::VST3::ParamID id) const;
    // An edit reported by the plug-in: into the cache, and a value-changed
    // event for an automatable parameter.
    void OnParameterEdited(OrvikExt::VST3::ParamID id, double value);
    // Lets go of the controller; every adapter then answers without one.
    void Detach();

private:
    std::vector<std::unique_ptr<CVST3HostParamAdapter>> m_params;
    CVST3Guard& m_guard;
    std::unique_ptr<std::atomic<double>[]> m_values;
    std::vector<OrvikExt::VST3::ParamID> m_ids;
    TVST3Ptr<OrvikExt::VST3::IEditController> m_controller;
    std::unordered_map<OrvikExt::VST3::ParamID, int> m_automatable;
    std::unordered_map<OrvikExt::VST3::ParamID, int> m_all;
    int m_exposedCount = 0;
};
} // namespace Orvik::Audio::VST3Host
