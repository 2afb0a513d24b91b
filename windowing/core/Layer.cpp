/*
 * Counts the users of the layer and takes it down when the last one leaves. The teardown order
 * matters: callbacks run while windows and back-end still exist, windows go before the queue and
 * input state, and the back-end is detached before it is shut down.
 */
#include "windowing/core/Layer.h"

#include "windowing/core/Backend.h"
#include "windowing/core/InputState.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/Window.h"

#include <algorithm>
#include <vector>

namespace wl
{
void AcquireLayer()
{
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    ++layer.acquisitions;
}

void ReleaseLayer()
{
    detail::LayerState& layer = detail::Layer();
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(layer.lock);
        // A release without an acquisition returns here instead of wrapping the count around.
        if (layer.acquisitions == 0 || --layer.acquisitions > 0)
        {
            return;
        }
        // Taken out under the lock but run without it. A callback registered while these run waits
        // for the next last release.
        callbacks.swap(layer.atLastRelease);
    }
    for (const auto& callback : callbacks)
    {
        callback();
    }
    detail::ThreadContext& thread = detail::CurrentThread();
    detail::DestroyThreadWindows(thread);
    // Handles are collected first, so DestroyWindow runs without the lock and while neither list
    // is being walked.
    std::vector<HWND> others;
    {
        std::lock_guard lock(layer.lock);
        for (const auto* list : {&layer.topLevels, &layer.messageWindows})
        {
            for (const detail::WindowRecord* window : *list)
            {
                others.push_back(window->handle);
            }
        }
    }
    for (const HWND hwnd : others)
    {
        DestroyWindow(hwnd);
    }
    // Cleared after the windows are destroyed, so messages and timers that their destruction
    // leaves on this thread go too.
    thread.posted.clear();
    thread.quitPosted = false;
    thread.timers.clear();
    detail::ResetThreadInput();
    Backend* const backend = layer.backend.exchange(nullptr);
    if (backend != nullptr)
    {
        backend->Shutdown();
    }
    std::lock_guard lock(layer.lock);
    // A class that still counts windows is kept.
    layer.classes.erase(std::remove_if(layer.classes.begin(), layer.classes.end(),
                                       [](const auto& windowClass) { return windowClass->windows == 0; }),
                        layer.classes.end());
    layer.atoms.clear();
}

void AtLastRelease(std::function<void()> callback)
{
    detail::LayerState& layer = detail::Layer();
    std::lock_guard lock(layer.lock);
    layer.atLastRelease.push_back(std::move(callback));
}

void SelectBackend(Backend* backend)
{
    detail::Layer().backend.store(backend);
}

bool HasBackend()
{
    return detail::Layer().backend.load() != nullptr;
}
} // namespace wl
