#pragma once

#include "foundation/core/IEventProvider.h"

namespace Orvik::Audio::Plugin
{
class IPluginGUIConnections;

// The GUI controller of a plug-in instance.
class IPluginGUI
{
public:
    using NativeWindow = void*;

    // Null disconnects.
    virtual void Connect(IPluginGUIConnections* connections) = 0;
    // Attaches the GUI's window to the host's; the first attachment loads the skin.
    virtual bool AttachToParent(NativeWindow parent) = 0;
    virtual void Detach() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void OnIdle() = 0;
    virtual void GetSize(int& width, int& height) = 0;
    virtual NativeWindow GetNativeHandle() = 0;
    // Fires when the GUI's own state changes.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    // Told before and after the plug-in reads a state.
    virtual void BeginStateRestore() = 0;
    virtual void EndStateRestore() = 0;
    virtual ~IPluginGUI() = default;
};
} // namespace Orvik::Audio::Plugin
