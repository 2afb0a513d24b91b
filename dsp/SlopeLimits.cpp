/*
 * Turns slope metadata given per second into limits per sample. Both output lists are resized to
 * the filter's input parameters, so one index serves all three. Each entry starts unlimited and is
 * overwritten only by the metadata found for it.
 */
#include "dsp/SlopeLimits.h"

#include "dsp/IFilter.h"

#include "datamodel/MetaDataItemValues.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <cmath>
#include <optional>

namespace Orvik::Audio::DSP
{
void FillSlopeLimits(const IFilter& filter, double sampleRate, CDynamicParamsValues& riseLimits,
                     CDynamicParamsValues& fallLimits)
{
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& params = filter.GetInputParamsInfo();
    const int count = params.GetCount();
    riseLimits.SetCount(count);
    fallLimits.SetCount(count);
    for (int i = 0; i < count; ++i)
    {
        // Written before the early continue, so a parameter without metadata, or a rate that is
        // not positive, leaves no stale limit.
        riseLimits.SetAt(i, 0.0);
        fallLimits.SetAt(i, 0.0);
        const Runtime::INamedObjectsFactory* metadata = params.GetAt(i)->GetMetaData();
        if (metadata == nullptr || sampleRate <= 0.0)
        {
            continue;
        }
        if (const std::optional<double> maxSlope = DataModel::ReadMetaDataParam(*metadata, "max_slope"))
        {
            riseLimits.SetAt(i, *maxSlope / sampleRate);
            fallLimits.SetAt(i, *maxSlope / sampleRate);
        }
        // Must follow max_slope, whose fall limit it replaces: at 48000, max_slope 480 and
        // min_slope -96 give rise 0.01 and fall 0.002.
        if (const std::optional<double> minSlope = DataModel::ReadMetaDataParam(*metadata, "min_slope"))
        {
            fallLimits.SetAt(i, std::fabs(*minSlope) / sampleRate);
        }
    }
}
} // namespace Orvik::Audio::DSP
