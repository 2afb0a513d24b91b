#pragma once

#include "plugin/IConstMIDICCMessage.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"

namespace Orvik::Audio::Plugin
{
// Teaches a setting the controller that is moved: while enabled, every
// control change received makes the setting's type "CC" and its controller
// number and channel those of the message. The setting's setters fire its
// changed event only for a field that changes, so moving a learned
// controller again changes nothing. It hears the message's received event:
// a switch sending the same message as before, or a controller moved to the
// value last seen, still teaches. Channel and number come from one read of
// the message, never from two different messages.
//
// The learner neither enables MIDI on the setting nor touches its other
// fields. The message and the setting outlive it. GUI thread only: the
// message is the GUI's timer proxy, whose events fire at its ticks.
template <class Setting> class TMIDILearner : public virtual Core::IEnable
{
public:
    TMIDILearner(IConstMIDICCMessage& message, Setting& setting, bool enabled)
        : m_message(message), m_setting(setting), m_enabled(enabled)
    {
        m_message.GetReceivedEvent().AddListener(&m_listener);
    }
    TMIDILearner(const TMIDILearner&) = delete;
    TMIDILearner& operator=(const TMIDILearner&) = delete;
    // Leaves the setting with what it learned last.
    ~TMIDILearner() override { m_message.GetReceivedEvent().RemoveAllOf(&m_listener); }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        m_enableChanged.Notify();
    }

private:
    void OnMessage()
    {
        if (!m_enabled)
            return;
        const CMIDICCRecord record = m_message.GetRecord();
        // A listener of the setting may delete the learner.
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        m_setting.SetType(0);
        if (alive.Destroyed())
            return;
        m_setting.SetNumber(record.number);
        if (alive.Destroyed())
            return;
        m_setting.SetChannel(record.channel);
    }

    Core::CDestroyGuard m_destroyGuard;
    IConstMIDICCMessage& m_message;
    Setting& m_setting;
    Core::TCommand<TMIDILearner> m_listener{this, &TMIDILearner::OnMessage};
    bool m_enabled;
    Core::CEventProvider m_enableChanged;
};
} // namespace Orvik::Audio::Plugin
