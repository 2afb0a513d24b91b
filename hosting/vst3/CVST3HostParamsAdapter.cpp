/*
 * Builds the model's parameter list in two passes: the first reads ids, flags and current values
 * into the lookup maps and the cache, the second makes one adapter per index bound to its cache
 * slot. The cache array is allocated once at full size, because the adapters keep pointers into
 * it. Edits reported later by id are looked up to find the slot and the adapter to notify.
 */
#include "hosting/vst3/CVST3HostParamsAdapter.h"

#include <algorithm>
#include <cmath>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

CVST3HostParamsAdapter::CVST3HostParamsAdapter(IEditController* controller, CVST3Guard& guard)
    : m_guard(guard), m_controller(TVST3Ptr<IEditController>::Share(controller))
{
    if (!m_controller)
        return;
    // A negative count becomes 0 and 250000 becomes 100000; a failed call counts as 0.
    const int count =
        std::clamp(guard.Call([&] { return m_controller->getParameterCount(); }, 0), 0, kMaxParameters);
    m_values = std::make_unique<std::atomic<double>[]>(std::size_t(count));
    m_ids.assign(std::size_t(count), kNoParamID);
    int lastAutomatable = -1;
    for (int index = 0; index < count; ++index)
    {
        m_values[std::size_t(index)].store(0.0);
        ParameterInfo info{};
        // An unreadable parameter keeps kNoParamID and 0.0 but still gets an adapter below, so
        // indices stay in step with the controller's.
        if (guard.Call([&] { return m_controller->getParameterInfo(index, info); }, kInternalError) !=
            kResultOk)
            continue;
        if ((info.flags & ParameterInfo::kCanAutomate) != 0)
        {
            lastAutomatable = index;
            m_automatable[info.id] = index;
        }
        m_all[info.id] = index;
        m_ids[std::size_t(index)] = info.id;
        const double value = guard.Call([&] { return m_controller->getParamNormalized(info.id); }, 0.0);
        // Finiteness is tested first because std::clamp would let a NaN through.
        m_values[std::size_t(index)].store(std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0);
    }
    // With automatable parameters at 0 and 3 out of 6, the count is 4: indices 1 and 2 are
    // included, while 4 and 5 are reached only by index.
    m_exposedCount = lastAutomatable + 1;
    m_params.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index)
    {
        m_params.push_back(std::make_unique<CVST3HostParamAdapter>());
        m_params.back()->Init(m_controller.Get(), guard, index, &m_values[std::size_t(index)]);
    }
}

CVST3HostParamsAdapter::~CVST3HostParamsAdapter()
{
    Detach();
}

CVST3HostParamAdapter* CVST3HostParamsAdapter::Find(int index) const
{
    return index >= 0 && index < GetParameterCount() ? m_params[std::size_t(index)].get() : nullptr;
}

int CVST3HostParamsAdapter::FindAutomatableIndex(ParamID id) const
{
    auto found = m_automatable.find(id);
    return found != m_automatable.end() ? found->second : -1;
}

int CVST3HostParamsAdapter::FindIndex(ParamID id) const
{
    auto found = m_all.find(id);
    return found != m_all.end() ? found->second : -1;
}

void CVST3HostParamsAdapter::OnParameterEdited(ParamID id, double value)
{
    const int index = FindIndex(id);
    if (index >= 0)
        m_values[std::size_t(index)].store(value);
    const int automatable = FindAutomatableIndex(id);
    if (automatable >= 0)
        m_params[std::size_t(automatable)]->OnEdited();
}

void CVST3HostParamsAdapter::Detach()
{
    // The adapters hold plain controller pointers, so they must forget them before the reference
    // is released.
    for (const auto& param : m_params)
        param->Detach();
    m_guard.Release([&] { m_controller.Reset(); });
    m_controller.Detach();
}
} // namespace Orvik::Audio::VST3Host
