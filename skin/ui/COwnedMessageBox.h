#pragma once

#include "foundation/core/IMessageBox.h"
#include "windowing/core/Types.h"

namespace Orvik::AppEngine
{
// Message boxes modal on one window (none: the thread's active popup).
class COwnedMessageBox : public Core::IMessageBox
{
public:
    explicit COwnedMessageBox(wl::HWND owner) : m_owner(owner) {}

    void ShowError(const char* text, const char* caption) override;
    void ShowWarning(const char* text, const char* caption) override;
    void ShowInfo(const char* text, const char* caption) override;

private:
    wl::HWND m_owner;
};
} // namespace Orvik::AppEngine
