#pragma once

#include "foundation/core/C2DSize.h"
#include "foundation/core/CEventProvider.h"
#include "hosting/vst3/CVST3RunLoop.h"
#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/TVST3Ptr.h"
#include "hosting/vst3/abi/IPlugFrame.h"
#include "hosting/vst3/abi/IRunLoop.h"
#include "plugin/IPluginEditor.h"
#include "windowing/core/Types.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Orvik::Audio::VST3Host
{
class CVST3Guard;

// The editor view of a hosted VST 3 plug-in inside a layer window: attached
// to the window's native X window, it is the view's frame (through which the
// plug-in resizes it) and its run loop. It keeps the size and notifies each
// change. Reference-counted: the plug-in adapter holds it and calls
// ReleaseView before letting go. GUI thread only, except resizeView: a size
// the view asks for on another thread is kept for the next idle call.
class CVST3EditorAdapter : public TVST3Object<OrvikExt::VST3::IPlugFrame, OrvikExt::VST3::Linux::IRunLoop>,
                           public virtual Plugin::IPluginEditor
{
public:
    // Takes a reference on the view and becomes its frame.
    CVST3EditorAdapter(CVST3Guard& guard, OrvikExt::VST3::IPlugView* view);

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
    // parent: the layer window (wl::HWND); an open view is closed first.
    // False for a view that cannot be embedded in an X window or fails to
    // attach; the size is still read from the view.
    bool Open(void* parent) override;
    // Removes an attached view, with every handler and timer it left
    // registered; the size becomes 0 x 0.
    void Close() override;
    // The view is shown at its own scale.
    bool SetScaleFactor(double) override { return false; }
    // Applies the last size the view asked for on another thread.
    void Idle() override;

    // Closes, clears the frame and releases the view: the plug-in is not
    // called any more.
    void ReleaseView();

    bool IsOpen() const { return m_parent != nullptr; }
    const CVST3RunLoop& GetRunLoop() const { return m_runLoop; }

    // A new size reaches the view's onSize and then the size-changed event
    // once, on the editor's thread (the one that opened it last, else the one
    // that made the adapter): asked for on any other thread, it waits for the
    // next idle call. A size the view asks for from inside its onSize is
    // applied after that returns, for at most kMaxResizeRounds rounds; the
    // size the view was last given is kept after that.
    OrvikExt::VST3::tresult resizeView(OrvikExt::VST3::IPlugView* view,
                                       OrvikExt::VST3::ViewRect* newSize) override;

    static constexpr int kMaxResizeRounds = 8;

    OrvikExt::VST3::tresult registerEventHandler(OrvikExt::VST3::Linux::IEventHandler* handler,
                                                 int fd) override
    {
        return m_runLoop.RegisterEventHandler(handler, fd);
    }
    OrvikExt::VST3::tresult unregisterEventHandler(OrvikExt::VST3::Linux::IEventHandler* handler) override
    {
        return m_runLoop.UnregisterEventHandler(handler);
    }
    OrvikExt::VST3::tresult registerTimer(OrvikExt::VST3::Linux::ITimerHandler* handler,
                                          OrvikExt::VST3::uint64 milliseconds) override
    {
        return m_runLoop.RegisterTimer(handler, milliseconds);
    }
    OrvikExt::VST3::tresult unregisterTimer(OrvikExt::VST3::Linux::ITimerHandler* handler) override
    {
        return m_runLoop.UnregisterTimer(handler);
    }

protected:
    ~CVST3EditorAdapter() override;

private:
    void ReadSize();
    void SetSize(Core::C2DSize size);
    void ApplySize(OrvikExt::VST3::ViewRect rect);

    CVST3Guard& m_guard;
    TVST3Ptr<OrvikExt::VST3::IPlugView> m_view;
    Core::CEventProvider m_sizeChanged;
    Core::C2DSize m_size{0, 0};
    wl::HWND m_parent = nullptr;
    CVST3RunLoop m_runLoop;
    // Set while the view's onSize runs; a resize asked meanwhile waits here.
    bool m_resizing = false;
    bool m_hasPendingSize = false;
    OrvikExt::VST3::ViewRect m_pendingSize{};
    // What resizeView may read on any thread: the view (null once released)
    // and the editor's thread; and the size asked for on another thread.
    std::atomic<OrvikExt::VST3::IPlugView*> m_viewIdentity;
    std::atomic<std::thread::id> m_thread{std::this_thread::get_id()};
    std::mutex m_sentLock;
    bool m_sizeSent = false;
    OrvikExt::VST3::ViewRect m_sentSize{};
};
} // namespace Orvik::Audio::VST3Host
