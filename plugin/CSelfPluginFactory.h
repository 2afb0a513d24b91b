#pragma once

#include "plugin/ISelfPluginFactory.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Orvik::Serialization
{
class ISerializable;
}

namespace Orvik::Audio::Plugin
{
class CAudioPluginCoreWrapper;
class CAudioPluginInternalsBase;
class IPresetsManager;

// The internals' factory of views of themselves (CAudioPluginCoreWrapper),
// reference counted: the internals hold the first reference, every value
// and every wrapper one more. Cut (internals shutdown) detaches every live
// wrapper and makes the factory answer null from then on. Shutdown runs
// after the editor is gone, so no view is in use on another thread then.
class CSelfPluginFactory : public virtual ISelfPluginFactory
{
public:
    CSelfPluginFactory(CAudioPluginInternalsBase& internals, Serialization::ISerializable* state,
                       IPresetsManager* presets, const char* pluginId);
    CSelfPluginFactory(const CSelfPluginFactory&) = delete;
    CSelfPluginFactory& operator=(const CSelfPluginFactory&) = delete;

    const char* GetPluginId() const override { return m_pluginId.c_str(); }
    IAudioPlugin* CreateInstance(const char* pluginId) override;
    void AddRef() override { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release() override;

    void Cut();
    bool IsCut() const;

    // For the wrappers: what they reach, null once cut.
    CAudioPluginInternalsBase* GetInternals() const;
    Serialization::ISerializable* GetState() const { return m_state; }
    IPresetsManager* GetPresets() const { return m_presets; }
    // Each wrapper registers once it is built and leaves in its destructor.
    void Register(CAudioPluginCoreWrapper& wrapper);
    void Unregister(CAudioPluginCoreWrapper& wrapper);

private:
    ~CSelfPluginFactory() override = default;

    mutable std::mutex m_lock;
    CAudioPluginInternalsBase* m_internals;
    Serialization::ISerializable* m_state;
    IPresetsManager* m_presets;
    std::string m_pluginId;
    std::vector<CAudioPluginCoreWrapper*> m_wrappers;
    std::atomic<int> m_count{1};
};
} // namespace Orvik::Audio::Plugin
