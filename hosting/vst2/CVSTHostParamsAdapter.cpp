/*
 * Builds one parameter adapter for each effect parameter, bound to the effect and the host
 * callback, and hands them out by index, with null for an index out of range.
 */
#include "hosting/vst2/CVSTHostParamsAdapter.h"

#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/VSTEffectCheck.h"

#include <algorithm>

namespace Orvik::Audio::VSTHost
{
CVSTHostParamsAdapter::CVSTHostParamsAdapter(CVSTEffectCaller& effect,
                                             CVSTHostParamAdapter::CHostCallback host, int count)
{
    // Bounded before it sizes anything: a negative count gives an empty list.
    count = std::clamp(count, 0, kMaxVSTParamsOrPrograms);
    m_params.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        m_params.push_back(std::make_unique<CVSTHostParamAdapter>());
        m_params.back()->Init(&effect, host, index);
    }
}

CVSTHostParamAdapter* CVSTHostParamsAdapter::Find(int index) const
{
    return index >= 0 && index < GetCount() ? m_params[static_cast<std::size_t>(index)].get() : nullptr;
}
} // namespace Orvik::Audio::VSTHost
