#pragma once

#include "gui/IEvent.h"
#include "gui/INativeEvent.h"

namespace Orvik::GUI::Private
{
// The event of notifications that no native message caused: every value is
// 0 and results are dropped.
class CDummyEvent : public virtual IEvent, public virtual INativeEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(*this); }
    wl::UINT GetMessage() const override { return 0; }
    wl::WPARAM GetWParam() const override { return 0; }
    wl::LPARAM GetLParam() const override { return 0; }
    wl::HWND GetWindowHandle() const override { return nullptr; }
    wl::LRESULT GetResult() const override { return 0; }
    void SetResult(wl::LRESULT) override {}
};
} // namespace Orvik::GUI::Private
