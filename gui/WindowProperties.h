#pragma once

#include "foundation/core/CCharString.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class CWidgetBase;
class CWindowBase;

// This module's instance handle in "%p" form, "::" and the suffix: a name no
// other module built on the framework uses.
Core::CCharString MakeModuleUniqueName(const char* suffix);

// The framework object bound to a window through a property whose name is
// unique to this module; null for a null or dead window or none bound.
CWidgetBase* GetWidgetBaseFromHandle(wl::HWND window);
CWindowBase* GetWindowBaseFromHandle(wl::HWND window);
// Binds the object, or removes the binding for null. Every object that binds
// itself removes the binding when it detaches.
void SetWidgetBaseProperty(wl::HWND window, CWidgetBase* widget);
void SetWindowBaseProperty(wl::HWND window, CWindowBase* windowBase);
// The mark of a window that framework windows must not take as parent.
void SetNullWindowMark(wl::HWND window, bool marked);
bool IsNullWindow(wl::HWND window);
// The window is the message-only parent (class "Message").
bool IsMessageWindow(wl::HWND window);
} // namespace Orvik::GUI
