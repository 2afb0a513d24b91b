#pragma once

#include "plugin/IAudioPlugin.h"

#include "foundation/core/IRefCountItem.h"

#include <atomic>
#include <mutex>

namespace Orvik::Audio::PluginHost
{
// The holder of one hosted instance, shared by a plug-in value and its
// copies: an atomic count (the last Release deletes the instance on the
// releasing thread), the lock that keeps the instance's calls apart (a
// prepare on the effect's thread, a reload or serialization on the GUI
// thread), and the guard around foreign code: a call that throws marks the
// instance failed, and a failed instance is never called again, only
// deleted.
//
// The running plug-in's own view is no foreign code: it takes the
// internals' own locks, so it is called without the holder's (which would
// come before the internals' parameter lock), and its state is the
// plug-in's own, which the host saves and restores: a value never applies
// a stored state to it.
class CPluginInstance final : public Core::IRefCountItem<Plugin::IAudioPlugin*>
{
public:
    // Takes the instance over with one reference.
    CPluginInstance(Plugin::IAudioPlugin* plugin, bool runningPlugin);
    CPluginInstance(const CPluginInstance&) = delete;
    CPluginInstance& operator=(const CPluginInstance&) = delete;

    void AddRef() override { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release() override;
    int GetRefCount() const override { return m_count.load(std::memory_order_relaxed); }
    Plugin::IAudioPlugin* Get() const override { return m_plugin; }

    bool HasFailed() const { return m_failed.load(); }
    bool IsRunningPlugin() const { return m_runningPlugin; }

    // Runs call(instance) under the lock; false without a call (the
    // instance failed before) or when the call threw, which marks it failed.
    template <class F> bool Call(F&& call)
    {
        if (m_runningPlugin)
        {
            return Guarded(call);
        }
        const std::lock_guard lock(m_lock);
        return Guarded(call);
    }

    // One block through the guard: the outputs are cleared first, so a
    // processor that writes nothing, throws or failed before gives silence.
    // False when the processor was not run to the end.
    bool Process(const DSP::ProcessContext& block);

private:
    ~CPluginInstance() override;

    template <class F> bool Guarded(F& call)
    {
        if (m_failed.load())
        {
            return false;
        }
        try
        {
            call(*m_plugin);
            return true;
        }
        catch (...)
        {
            m_failed.store(true);
            return false;
        }
    }

    Plugin::IAudioPlugin* m_plugin;
    const bool m_runningPlugin;
    std::recursive_mutex m_lock;
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_count{1};
};
} // namespace Orvik::Audio::PluginHost
