#pragma once

#include "gui/IChildCreate.h"
#include "gui/IWindow.h"

namespace Orvik::GUI
{
// A window that can create its native window, owned by a parent window.
class ICreatableWindow : public virtual IWindow, public virtual IChildCreate
{
public:
    // The parent may be null; true when the window was created.
    virtual bool CreateNativeWindow(wl::HWND parent) = 0;
};
} // namespace Orvik::GUI
