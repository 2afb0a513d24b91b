#pragma once

#include "plugin/CMIDICCRecord.h"

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Audio::Plugin
{
// The last control change the plug-in received: channel (1 to 16),
// controller number and value (0 to 127). The changed event fires when a
// set changes a field, the received event on every set; both fire on the
// thread that sets the message (the audio thread). The three getters may
// each see another message when the message changes between the calls;
// GetRecord reads the three fields of one message.
class IConstMIDICCMessage
{
public:
    virtual int GetChannel() const = 0;
    virtual int GetNumber() const = 0;
    virtual int GetValue() const = 0;
    virtual CMIDICCRecord GetRecord() const = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual Core::IEventProvider& GetReceivedEvent() = 0;
    virtual ~IConstMIDICCMessage() = default;
};
} // namespace Orvik::Audio::Plugin
