#pragma once

#include "gui/CWindow.h"

namespace Orvik::GUI
{
// A top-level window whose title bar, border, boxes and tool-window look
// follow GenericWindowFlags. Flags changed after creation apply at the next
// creation.
class CGenericWindow : public CWindow
{
public:
    void SetFlags(unsigned flags) { m_flags = flags; }
    unsigned GetFlags() const { return m_flags; }

    bool CreateNativeWindow(wl::HWND parent) override;

private:
    unsigned m_flags = 0;
};
} // namespace Orvik::GUI
