#include "dsp/SlopeLimits.h"

#include "dsp/IFilter.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <cmath>
#include <optional>

namespace Orvik::Audio::DSP
{
namespace
{
using ParamItem = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;

// The value of a parameter item of the metadata; none when it makes none.
std::optional<double> ReadParamItem(const Runtime::INamedObjectsFactory& metadata, const char* name)
{
    const char* id = Runtime::TTypeIdentity<ParamItem>::Id;
    auto* item = static_cast<ParamItem*>(metadata.Create(name, id, nullptr));
    if (item == nullptr)
    {
        return std::nullopt;
    }
    const double value = item->GetValue();
    metadata.DestroyObject(item, id);
    return value;
}
} // namespace

void FillSlopeLimits(const IFilter& filter, double sampleRate, CDynamicParamsValues& riseLimits,
                     CDynamicParamsValues& fallLimits)
{
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& params = filter.GetInputParamsInfo();
    const int count = params.GetCount();
    riseLimits.SetCount(count);
    fallLimits.SetCount(count);
    for (int i = 0; i < count; ++i)
    {
        riseLimits.SetAt(i, 0.0);
        fallLimits.SetAt(i, 0.0);
        const Runtime::INamedObjectsFactory* metadata = params.GetAt(i)->GetMetaData();
        if (metadata == nullptr || sampleRate <= 0.0)
        {
            continue;
        }
        if (const std::optional<double> maxSlope = ReadParamItem(*metadata, "max_slope"))
        {
            riseLimits.SetAt(i, *maxSlope / sampleRate);
            fallLimits.SetAt(i, *maxSlope / sampleRate);
        }
        if (const std::optional<double> minSlope = ReadParamItem(*metadata, "min_slope"))
        {
            fallLimits.SetAt(i, std::fabs(*minSlope) / sampleRate);
        }
    }
}
} // namespace Orvik::Audio::DSP
