#pragma once

#include "foundation/containers/IVector.h"
#include "hosting/vst2/CVSTHostParamAdapter.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::VSTHost
{
// Every parameter of a hosted VST 2 effect as a model parameter, element i
// bound to parameter i; the count is the effect's as its owner read it
// (within the bound) and never changes.
class CVSTHostParamsAdapter : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    CVSTHostParamsAdapter(CVSTEffectCaller& effect, CVSTHostParamAdapter::CHostCallback host, int count);
    CVSTHostParamsAdapter(const CVSTHostParamsAdapter&) = delete;
    CVSTHostParamsAdapter& operator=(const CVSTHostParamsAdapter&) = delete;

    int GetCount() const override { return static_cast<int>(m_params.size()); }
    const DataModel::ICaptureParam* GetAt(int index) const override { return Find(index); }
    DataModel::ICaptureParam* GetAt(int index) override { return Find(index); }
    // Null for an index outside the collection.
    CVSTHostParamAdapter* Find(int index) const;

private:
    std::vector<std::unique_ptr<CVSTHostParamAdapter>> m_params;
};
} // namespace Orvik::Audio::VSTHost
