#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/coreutilities/TDynamicCollection.h"
#include "plugin/CInputMIDICCSetting.h"
#include "plugin/CMIDIActionTriggerSetting.h"
#include "plugin/CMIDICCMessage.h"
#include "plugin/CMIDIPresetRequests.h"
#include "plugin/IMIDIController.h"
#include "plugin/TAtomicValue.h"

#include <atomic>
#include <memory>

namespace Orvik::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDIEvent;
} // namespace Orvik::Audio::MIDI

namespace Orvik::Audio::Plugin
{
class IMIDIParameterHost;

using CInputMIDICCSettings = CoreUtilities::TDynamicCollection<
    CInputMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>,
    Core::TDynamicVector<CInputMIDICCSetting, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;
using COutputMIDICCSettings =
    CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>>;

// The MIDI control of one plug-in instance: its settings, and the rules that
// apply them on the audio thread. Incoming control changes move the input
// parameters assigned to them, program changes (with bank select) on the
// program change channel and the two triggers request presets, and values
// go back out as control changes, each value once per channel where it
// differs from the last one sent or received (so nothing received is echoed).
// Sized once at construction; the rules neither block nor allocate.
class CMIDIController : public virtual IMIDIController
{
public:
    CMIDIController(int inputCount, int outputCount);
    CMIDIController(const CMIDIController&) = delete;
    CMIDIController& operator=(const CMIDIController&) = delete;

    bool IsMIDIOutForInputParamsEnabled() const override { return m_midiOutForInputParams.load(); }
    void SetMIDIOutForInputParamsEnabled(bool enabled) override { m_midiOutForInputParams.store(enabled); }
    const Containers::IVector<IMIDICCSetting>& GetInputSettings() const override { return m_inputSettings; }
    Containers::IVector<IMIDICCSetting>& GetInputSettings() override { return m_inputSettings; }
    const Containers::IVector<IMIDICCSetting>& GetOutputSettings() const override { return m_outputSettings; }
    Containers::IVector<IMIDICCSetting>& GetOutputSettings() override { return m_outputSettings; }
    const IMIDIActionTriggerSetting& GetNextPresetTrigger() const override { return m_nextPreset; }
    IMIDIActionTriggerSetting& GetNextPresetTrigger() override { return m_nextPreset; }
    const IMIDIActionTriggerSetting& GetPreviousPresetTrigger() const override { return m_previousPreset; }
    IMIDIActionTriggerSetting& GetPreviousPresetTrigger() override { return m_previousPreset; }
    IMIDICCMessage& GetLastMessage() override { return m_lastMessage; }
    // Never fired by the controller itself.
    Core::IEventProvider& GetChangedEvent() { return m_changed; }

    CMIDIActionTriggerSetting& GetNextPresetTriggerSetting() { return m_nextPreset; }
    CMIDIActionTriggerSetting& GetPreviousPresetTriggerSetting() { return m_previousPreset; }
    CInputMIDICCSettings& GetInputCCSettings() { return m_inputSettings; }
    COutputMIDICCSettings& GetOutputCCSettings() { return m_outputSettings; }

    // -1 off, 0 any channel, 1 to 16.
    int GetProgramChangeChannel() const { return m_programChangeChannel.GetValue(); }
    void SetProgramChangeChannel(int channel) { m_programChangeChannel.SetValue(channel); }
    Core::TIValue<int>& GetProgramChangeChannelValue() { return m_programChangeChannel; }
    CMIDIPresetRequests& GetPresetRequests() { return m_presetRequests; }

    // Applies one incoming event. True when it was a control change and the
    // host offers parameter targets (whether or not a parameter matched);
    // the record then holds its channel, number and value.
    bool HandleMIDIEvent(const MIDI::IConstMIDIEvent& event, CMIDICCRecord& record, IMIDIParameterHost& host);
    // After the events of a block: the last message takes the record of the
    // last control change handled, firing its events once.
    void SetLastMessage(const CMIDICCRecord& record) { m_lastMessage.Set(record, true); }

    // The next control change to send for input parameter k, asked with
    // round 0, 1, 2 ... until it returns false.
    bool MakeInputControlChange(int k, MIDI::IMIDIEvent& event, int round, IMIDIParameterHost& host);
    // The control change to send for output parameter i, if its value moved.
    // An assignment to any channel sends on channel 1.
    bool MakeOutputControlChange(int i, MIDI::IMIDIEvent& event, IMIDIParameterHost& host);

    // Forgets every value sent or received (a state was restored).
    void ResetValueCaches();

private:
    static void MakeControlChange(MIDI::IMIDIEvent& event, int channel, int number, int value);
    std::atomic<int>& InputCache(int k, int channel) { return m_inputCache[k * kChannels + channel - 1]; }
    static bool Matches(const IMIDIActionTriggerSetting& trigger, int channel, int number);

    static constexpr int kChannels = 16;

    CInputMIDICCSettings m_inputSettings;
    COutputMIDICCSettings m_outputSettings;
    CMIDIActionTriggerSetting m_nextPreset;
    CMIDIActionTriggerSetting m_previousPreset;
    CMIDICCMessage m_lastMessage;
    Core::CEventProvider m_changed;
    std::atomic<bool> m_midiOutForInputParams{false};
    TAtomicValue<int> m_programChangeChannel{-1};
    CMIDIPresetRequests m_presetRequests;
    int m_inputCount;
    int m_outputCount;
    // Last value per input parameter and channel, and per output parameter;
    // -1 when unknown. Written on the audio thread, reset by state restores.
    std::unique_ptr<std::atomic<int>[]> m_inputCache;
    std::unique_ptr<std::atomic<int>[]> m_outputCache;
    int m_channelScanOffset = 0;
};
} // namespace Orvik::Audio::Plugin
