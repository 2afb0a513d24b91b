/*
 * Hands out wrappers around one plug-in's internals and lets the internals withdraw from them all
 * at once. CreateInstance builds a wrapper on this factory; the wrapper enters m_wrappers through
 * Register and leaves through Unregister. Cut detaches those still listed and nulls the three
 * pointers, and a null m_internals is what marks the factory as cut.
 */
#include "plugin/CSelfPluginFactory.h"

#include "plugin/CAudioPluginCoreWrapper.h"

#include <algorithm>
#include <cstring>

namespace Orvik::Audio::Plugin
{
CSelfPluginFactory::CSelfPluginFactory(CAudioPluginInternalsBase& internals,
                                       Serialization::ISerializable* state, IPresetsManager* presets,
                                       const char* pluginId)
    : m_internals(&internals), m_state(state), m_presets(presets),
      m_pluginId(pluginId != nullptr ? pluginId : "")
{
}

IAudioPlugin* CSelfPluginFactory::CreateInstance(const char* pluginId)
{
    if (pluginId == nullptr || m_pluginId != pluginId || IsCut())
    {
        return nullptr;
    }
    return new CAudioPluginCoreWrapper(*this);
}

void CSelfPluginFactory::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means the last reference is gone.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}

void CSelfPluginFactory::Cut()
{
    const std::lock_guard lock(m_lock);
    for (CAudioPluginCoreWrapper* wrapper : m_wrappers)
    {
        wrapper->Detach();
    }
    m_wrappers.clear();
    m_internals = nullptr;
    m_state = nullptr;
    m_presets = nullptr;
}

bool CSelfPluginFactory::IsCut() const
{
    const std::lock_guard lock(m_lock);
    return m_internals == nullptr;
}

CAudioPluginInternalsBase* CSelfPluginFactory::GetInternals() const
{
    const std::lock_guard lock(m_lock);
    return m_internals;
}

void CSelfPluginFactory::Register(CAudioPluginCoreWrapper& wrapper)
{
    const std::lock_guard lock(m_lock);
    // CreateInstance drops the lock after its IsCut test, so Cut can run before the wrapper gets
    // here. Cut has then missed it, and it is detached now.
    if (m_internals == nullptr)
    {
        wrapper.Detach();
        return;
    }
    m_wrappers.push_back(&wrapper);
}

void CSelfPluginFactory::Unregister(CAudioPluginCoreWrapper& wrapper)
{
    const std::lock_guard lock(m_lock);
    const auto found = std::find(m_wrappers.begin(), m_wrappers.end(), &wrapper);
    // Cut empties the list, so a wrapper leaving later is not found and not detached twice.
    if (found != m_wrappers.end())
    {
        m_wrappers.erase(found);
        wrapper.Detach();
    }
}
} // namespace Orvik::Audio::Plugin
