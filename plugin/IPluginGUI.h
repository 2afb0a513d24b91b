#pragma once

#include "foundation/core/IEventProvider.h"

namespace Orvik::Audio::Plugin
{
class IPluginGUIConnections;

// The GUI controller of a plug-in instance, as the plug-in and the host's
// editor drive it. Everything but Connect, BeginStateRestore and
// EndStateRestore runs on the host's GUI thread.
class IPluginGUI
{
public:
    using NativeWindow = void*;

    // Null disconnects.
    virtual void Connect(IPluginGUIConnections* connections) = 0;
    // Attaches the GUI's window to the host's; the first attachment loads the
    // skin, later ones only move the window. False for a null parent.
    virtual bool AttachToParent(NativeWindow parent) = 0;
    virtual void Detach() = 0;
    // The host's scale; another value than the current one reloads the skin.
    virtual bool SetScaleFactor(double scale) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Device units, as the host gives them.
    virtual void SetRect(int left, int top, int right, int bottom) = 0;
    virtual void OnIdle() = 0;
    virtual void GetSize(int& width, int& height) = 0;
    // Empty; never null.
    virtual const char* GetInfoText() = 0;
    virtual NativeWindow GetNativeHandle() = 0;
    // Fires once the editor's size changed (once per skin build).
    virtual Core::IEventProvider& GetSizeChangedEvent() = 0;
    // Fires when the GUI's own state changes.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual double GetWindowOpacity() = 0;
    virtual Core::IEventProvider& GetSkinWidgetEvent() = 0;
    // Told before and after the plug-in reads a state, on any thread: the
    // skin's model is switched off during the read and follows the window
    // again after it.
    virtual void BeginStateRestore() = 0;
    virtual void EndStateRestore() = 0;
    virtual ~IPluginGUI() = default;
};

// What makes the GUI controller of a new plug-in instance: installed by the
// library that builds skin GUIs; without one a plug-in has no GUI.
using PluginGUIMaker = IPluginGUI* (*)();
void SetPluginGUIMaker(PluginGUIMaker maker);
// A new controller from the installed maker, or null without one.
IPluginGUI* MakePluginGUI();
} // namespace Orvik::Audio::Plugin
