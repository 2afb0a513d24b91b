/*
 * Drives a hosted effect's editor through its dispatcher and tracks the size it claims. Sizes come
 * from asking the effect for its rectangle or from the effect sending one, and both ways end in
 * SetSize, which notifies only when the size differs. A size sent on another thread waits in
 * atomics until the next Idle takes it. A non-null m_parent marks the editor as open, so Close
 * dispatches to the effect only after an Open.
 */
#include "hosting/vst2/CVSTEditorAdapter.h"

#include "hosting/EditorSize.h"
#include "hosting/vst2/CVSTEffectCaller.h"
#include "plugin/vst2/abi/ERect.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/NativeBacked.h"

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

CVSTEditorAdapter::~CVSTEditorAdapter()
{
    Close();
}

void CVSTEditorAdapter::ReadRect()
{
    ERect* rect = nullptr;
    m_effect.Dispatch(effEditGetRect, 0, 0, &rect);
    if (rect != nullptr)
    {
        SetSize(PluginHost::EditorSizeFromRect(rect->left, rect->top, rect->right, rect->bottom));
    }
}

void CVSTEditorAdapter::SetSize(Core::C2DSize size)
{
    if (size == m_size)
    {
        return;
    }
    m_size = size;
    m_sizeChanged.Notify();
}

bool CVSTEditorAdapter::Open(void* parent)
{
    Close();
    m_thread.store(std::this_thread::get_id());
    // A size sent before belongs to an editor no longer shown.
    m_sizeSent.store(false);
    ReadRect();
    m_parent = static_cast<wl::HWND>(parent);
    // The effect gets the X window that shows the layer window.
    const std::uintptr_t window = wl::GetNativeWindowId(m_parent);
    m_idled = false;
    m_effect.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window));
    ReadRect();
    return true;
}

void CVSTEditorAdapter::Close()
{
    if (m_parent != nullptr)
    {
        if (!m_idled)
        {
            m_effect.Dispatch(effEditIdle);
        }
        m_effect.Dispatch(effEditClose);
        m_parent = nullptr;
    }
    // Reset even when nothing was open. As Open closes first, its ReadRect then notifies of the
    // new editor's size even if it equals the last one's.
    SetSize(Core::C2DSize(0, 0));
}

void CVSTEditorAdapter::CloseForGood()
{
    // Set before closing, so that host callback calls arriving while the effect closes its editor
    // are already turned away.
    m_closedForGood.store(true);
    Close();
}

void CVSTEditorAdapter::Idle()
{
    m_effect.Dispatch(effIdle);
    m_effect.Dispatch(effEditIdle);
    m_idled = m_parent != nullptr;
    // The flag is cleared before the size is read, so a size sent in between is either read now or
    // flagged for the next idle call.
    if (m_sizeSent.exchange(false))
    {
        const std::uint64_t sent = m_sentSize.load();
        TakeSize(std::int32_t(std::uint32_t(sent >> 32)), std::int32_t(std::uint32_t(sent)));
    }
    if (m_pollSize.load())
    {
        ReadRect();
    }
}

void CVSTEditorAdapter::SetHostResizes(bool on)
{
    if (!m_closedForGood.load())
    {
        m_pollSize.store(!on);
    }
}

bool CVSTEditorAdapter::OnSizeWindow(int width, int height)
{
    if (m_closedForGood.load())
    {
        return false;
    }
    if (std::this_thread::get_id() == m_thread.load())
    {
        TakeSize(width, height);
        return true;
    }
    // Both sides travel in one value, so a width never pairs with another call's height: 800 by
    // 600 is stored as 800 * 2^32 + 600. The inner cast keeps a negative height from spreading its
    // sign bits into the width.
    m_sentSize.store(std::uint64_t(std::uint32_t(width)) << 32 | std::uint32_t(height));
    m_sizeSent.store(true);
    return true;
}

void CVSTEditorAdapter::TakeSize(int width, int height)
{
    // The size is converted and its change notified under the parent window's DPI awareness; the
    // thread's earlier context is put back afterwards.
    wl::DPI_AWARENESS_CONTEXT previous = nullptr;
    if (m_parent != nullptr)
    {
        previous = wl::SetThreadDpiAwarenessContext(wl::GetWindowDpiAwarenessContext(m_parent));
    }
    SetSize(PluginHost::EditorSizeFromRect(0, 0, width, height));
    if (previous != nullptr)
    {
        wl::SetThreadDpiAwarenessContext(previous);
    }
}
} // namespace Orvik::Audio::VSTHost
