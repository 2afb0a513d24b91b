#pragma once

#include "windowing/core/Types.h"

namespace Orvik::GUI
{
// A native message sent to a window, with the result its handlers give it.
class INativeEvent
{
public:
    virtual wl::UINT GetMessage() const = 0;
    virtual wl::WPARAM GetWParam() const = 0;
    virtual wl::LPARAM GetLParam() const = 0;
    virtual wl::HWND GetWindowHandle() const = 0;
    virtual wl::LRESULT GetResult() const = 0;
    virtual void SetResult(wl::LRESULT result) = 0;
    virtual ~INativeEvent() = default;
};
} // namespace Orvik::GUI
