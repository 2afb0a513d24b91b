/*
 * Translates between MIDI control changes and parameter values in both directions. HandleMIDIEvent
 * feeds the preset requests, moves the matching input parameters through the host and notes each
 * resulting value in the input cache. The two Make methods compare current parameter values with
 * the caches and build a message only for a difference, so a value just received is not sent back
 * on its channel.
 */
#include "plugin/CMIDIController.h"

#include "dsp/IMIDIEvent.h"
#include "plugin/IMIDIParameterHost.h"
#include "plugin/MIDICCMapping.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kUnknown = -1;
constexpr int kTypeCC = 0;
} // namespace

// Negative counts become 0. The input cache has 16 slots per parameter, so 3 parameters take 48,
// and the reset gives the slots their first values.
CMIDIController::CMIDIController(int inputCount, int outputCount)
    : m_inputCount(inputCount > 0 ? inputCount : 0), m_outputCount(outputCount > 0 ? outputCount : 0),
      m_inputCache(new std::atomic<int>[static_cast<std::size_t>(m_inputCount) * kChannels]),
      m_outputCache(new std::atomic<int>[static_cast<std::size_t>(m_outputCount)])
{
    m_inputSettings.GetElements().SetSize(m_inputCount, true);
    m_outputSettings.GetElements().SetSize(m_outputCount, true);
    ResetValueCaches();
}

// No controller value equals -1, so after this the next request for an enabled assignment finds a
// difference and sends again.
void CMIDIController::ResetValueCaches()
{
    for (int i = 0; i < m_inputCount * kChannels; ++i)
    {
        m_inputCache[i].store(kUnknown, std::memory_order_relaxed);
    }
    for (int i = 0; i < m_outputCount; ++i)
    {
        m_outputCache[i].store(kUnknown, std::memory_order_relaxed);
    }
}

bool CMIDIController::Matches(const IMIDIActionTriggerSetting& trigger, int channel, int number)
{
    return trigger.IsMIDIEnabled() && trigger.GetType() == kTypeCC &&
           (trigger.GetChannel() == 0 || trigger.GetChannel() == channel) && trigger.GetNumber() == number;
}

bool CMIDIController::HandleMIDIEvent(const MIDI::IConstMIDIEvent& event, CMIDICCRecord& record,
                                      IMIDIParameterHost& host)
{
    const MIDI::EMIDIMessageType type = event.GetType();
    const int channel = event.GetChannel();
    const int programChannel = GetProgramChangeChannel();
    // Comes before the check for parameter targets, so presets can be requested by MIDI even when
    // the host offers none.
    if (programChannel != -1 && (programChannel == 0 || programChannel == channel))
    {
        if (type == MIDI::kMIDIControlChange)
        {
            m_presetRequests.OnControlChange(event.GetData1(), event.GetData2());
        }
        else if (type == MIDI::kMIDIProgramChange)
        {
            m_presetRequests.OnProgramChange(event.GetData1());
        }
    }
    if (!host.HasParameterTargets() || type != MIDI::kMIDIControlChange)
    {
        return false;
    }
    const int number = event.GetData1();
    const int value = event.GetData2();
    record = {channel, number, value};
    if (value < 0)
    {
        // A control change without its value byte moves nothing.
        return true;
    }

    // The loop does not stop at a match: one controller may move several parameters.
    for (int i = 0; i < m_inputCount; ++i)
    {
        const IMIDICCSetting& setting = *m_inputSettings.GetAt(i);
        if (!setting.IsMIDIEnabled() || setting.GetType() != kTypeCC ||
            (setting.GetChannel() != 0 && setting.GetChannel() != channel) || setting.GetNumber() != number)
        {
            continue;
        }
        const DataModel::Objects::IConstParamInfo& info = host.GetInputParamInfo(i);
        const double parameterValue = MIDICCValueToParamValue(setting, info, value);
        host.SetInputParamFromMIDI(i, parameterValue);
        // Caches the value converted back from the parameter, because MakeInputControlChange
        // compares with that same conversion. If a received 64 came back as 63, caching 64 would
        // echo a 63. Only the incoming channel is noted, so an assignment to any channel can still
        // send on the others.
        InputCache(i, channel)
            .store(ParamValueToMIDICCValue(setting, info, parameterValue), std::memory_order_relaxed);
    }

    if (Matches(m_nextPreset, channel, number))
    {
        m_presetRequests.Step(1);
    }
    if (Matches(m_previousPreset, channel, number))
    {
        m_presetRequests.Step(-1);
    }
    return true;
}

// Channel 3, number 7, value 100 gives the bytes B2 07 64: channels count from 1 here and from 0
// in the status byte.
void CMIDIController::MakeControlChange(MIDI::IMIDIEvent& event, int channel, int number, int value)
{
    event.SetSize(3);
    unsigned char* bytes = event.GetData();
    bytes[0] = static_cast<unsigned char>(0xB0 | ((channel - 1) & 0x0F));
    bytes[1] = static_cast<unsigned char>(number & 0x7F);
    bytes[2] = static_cast<unsigned char>(value & 0x7F);
    event.SetTime(0.0);
}

// An assignment to one channel answers in round 0 only. For any channel, round counts the messages
// already sent and m_channelScanOffset the channels skipped because they hold the value. With
// channels 1 and 3 up to date, round 0 skips 1 and sends on 2, round 1 starts at 1 + 1 + 1 = 3,
// skips it and sends on 4. Rounds must therefore run upwards from 0 for one parameter before the
// next is asked.
bool CMIDIController::MakeInputControlChange(int k, MIDI::IMIDIEvent& event, int round,
                                             IMIDIParameterHost& host)
{
    if (k < 0 || k >= m_inputCount)
    {
        return false;
    }
    const IMIDICCSetting& setting = *m_inputSettings.GetAt(k);
    const int settingChannel = setting.GetChannel();
    if (!setting.IsMIDIEnabled() || !IsMIDIOutForInputParamsEnabled() || (round > 0 && settingChannel != 0) ||
        round >= kChannels)
    {
        return false;
    }
    if (round == 0)
    {
        m_channelScanOffset = 0;
    }
    const int value = ParamValueToMIDICCValue(setting, host.GetInputParamInfo(k), host.GetInputParamValue(k));
    int channel = settingChannel;
    if (channel == 0)
    {
        channel = round + m_channelScanOffset + 1;
        while (channel <= kChannels && InputCache(k, channel).load(std::memory_order_relaxed) == value)
        {
            ++m_channelScanOffset;
            ++channel;
        }
        if (channel > kChannels)
        {
            return false;
        }
    }
    else if (channel < 1 || channel > kChannels ||
             InputCache(k, channel).load(std::memory_order_relaxed) == value)
    {
        return false;
    }
    InputCache(k, channel).store(value, std::memory_order_relaxed);
    MakeControlChange(event, channel, setting.GetNumber(), value);
    return true;
}

bool CMIDIController::MakeOutputControlChange(int i, MIDI::IMIDIEvent& event, IMIDIParameterHost& host)
{
    if (i < 0 || i >= m_outputCount)
    {
        return false;
    }
    const IMIDICCSetting& setting = *m_outputSettings.GetAt(i);
    if (!setting.IsMIDIEnabled())
    {
        return false;
    }
    const int value =
        ParamValueToMIDICCValue(setting, host.GetOutputParamInfo(i), host.GetOutputParamValue(i));
    // Compares and remembers in one step. A disabled assignment has returned before this, so its
    // cache entry keeps the last value sent.
    if (m_outputCache[i].exchange(value, std::memory_order_relaxed) == value)
    {
        return false;
    }
    const int channel = setting.GetChannel();
    MakeControlChange(event, channel >= 1 && channel <= kChannels ? channel : 1, setting.GetNumber(), value);
    return true;
}
} // namespace Orvik::Audio::Plugin
