#pragma once

namespace Orvik::Audio::Plugin
{
// Told when a GUI connects to the plug-in or disconnects from it.
class IConnectNotify
{
public:
    virtual void SetConnected(bool connected) = 0;
    virtual ~IConnectNotify() = default;
};
} // namespace Orvik::Audio::Plugin
