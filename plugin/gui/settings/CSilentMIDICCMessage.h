#pragma once

#include "plugin/IConstMIDICCMessage.h"

#include "foundation/core/CEventProvider.h"

namespace Orvik::Audio::Plugin
{
// The message shown when the plug-in has no MIDI controller: channel 0 (no
// message received), and it never changes, so nothing is ever learned.
class CSilentMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    int GetChannel() const override { return 0; }
    int GetNumber() const override { return 0; }
    int GetValue() const override { return 0; }
    CMIDICCRecord GetRecord() const override { return {}; }
    Core::IEventProvider& GetChangedEvent() override { return m_never; }
    Core::IEventProvider& GetReceivedEvent() override { return m_never; }

private:
    Core::CEventProvider m_never;
};
} // namespace Orvik::Audio::Plugin
