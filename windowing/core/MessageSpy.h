#pragma once

#include "windowing/core/Types.h"

#include <string>

namespace wl
{
// How a message reached the window procedure.
enum class MessageKind
{
    Sent,
    Posted,
    Input,
    Paint,
    Timer
};

// One call of a window procedure as the layer dispatches it. The window name
// is its creation title, or its class name when it has none.
struct DispatchRecord
{
    DWORD thread = 0;
    HWND hwnd = nullptr;
    std::string window;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    MessageKind kind = MessageKind::Sent;
    // 1 for a dispatch from a message loop or a direct call, one more for
    // each dispatch nested inside another on the same thread.
    int depth = 0;
};

// Watches every dispatch of the process. The layer calls it on the
// dispatching thread; with no spy installed the hook costs one load.
class IMessageSpy
{
public:
    virtual ~IMessageSpy() = default;

    // Before the procedure runs; the answer is an id for OnReturned.
    virtual std::uint64_t OnDispatch(const DispatchRecord& record) = 0;
    virtual void OnReturned(std::uint64_t dispatch, LRESULT result) = 0;
    // A posted message dropped because its window was destroyed.
    virtual void OnPurged(const DispatchRecord& record) = 0;
};

// Installs the spy (null removes it); the caller keeps it alive while set.
void SetMessageSpy(IMessageSpy* spy);
} // namespace wl
