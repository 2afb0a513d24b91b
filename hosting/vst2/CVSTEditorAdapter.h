#pragma once

#include "foundation/core/C2DSize.h"
#include "foundation/core/CEventProvider.h"
#include "plugin/IPluginEditor.h"
#include "windowing/core/Types.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace Orvik::Audio::VSTHost
{
class CVSTEffectCaller;

// The editor of a hosted VST 2 effect inside a layer window: opens it in the
// window's native window, passes idle calls on and keeps its size, notifying
// each change. An effect that resizes itself through the host reports its
// sizes; any other is polled on every idle call. The sizes the effect gives
// are kept as claimed, at least 1 pixel a side (the editor window bounds
// what it shows of them). An editor that closes before it had an idle call
// gets one first: some effects draw from a thread of their own until the
// host's first idle call and fail when closed while that thread runs.
// GUI thread only, except the host callback's two calls, which may come on
// any thread.
class CVSTEditorAdapter : public virtual Plugin::IPluginEditor
{
public:
    explicit CVSTEditorAdapter(CVSTEffectCaller& effect) : m_effect(effect) {}
    // Closes an open editor.
    ~CVSTEditorAdapter() override;
    CVSTEditorAdapter(const CVSTEditorAdapter&) = delete;
    CVSTEditorAdapter& operator=(const CVSTEditorAdapter&) = delete;

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
    // parent: the layer window (wl::HWND) the editor opens in; an editor
    // already open is closed first.
    bool Open(void* parent) override;
    void Close() override;
    // A VST 2 editor cannot be scaled by its host.
    bool SetScaleFactor(double) override { return false; }
    void Idle() override;

    bool IsOpen() const { return m_parent != nullptr; }
    // Closes the editor before the effect closes: from then on the host
    // callback's calls change nothing.
    void CloseForGood();
    // From the host callback: the effect resizes through the host (it asked
    // "sizeWindow" or sent a size), so polling stops.
    void SetHostResizes(bool on);
    // From the host callback: the effect's new editor size, taken at once on
    // the editor's thread (the one that opened it last, else the one that
    // made the adapter) and at the next idle call from any other thread.
    // False once the editor is closed for good.
    bool OnSizeWindow(int width, int height);

private:
    void ReadRect();
    void SetSize(Core::C2DSize size);
    void TakeSize(int width, int height);

    std::atomic<bool> m_pollSize{true};
    std::atomic<bool> m_closedForGood{false};
    std::atomic<std::thread::id> m_thread{std::this_thread::get_id()};
    // A size sent from another thread, width in the high half; taken when
    // the flag is set.
    std::atomic<std::uint64_t> m_sentSize{0};
    std::atomic<bool> m_sizeSent{false};
    // Whether the open editor had an idle call.
    bool m_idled = false;
    CVSTEffectCaller& m_effect;
    Core::CEventProvider m_sizeChanged;
    Core::C2DSize m_size{0, 0};
    wl::HWND m_parent = nullptr;
};
} // namespace Orvik::Audio::VSTHost
