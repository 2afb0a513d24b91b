#pragma once

#include "gui/CWindow.h"

namespace Orvik::GUI
{
// A normal overlapped top-level window.
class CFrameWindow : public CWindow
{
public:
    bool CreateNativeWindow(wl::HWND parent) override;
};
} // namespace Orvik::GUI
