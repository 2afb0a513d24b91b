/*
 * Feeds hand-made MIDI messages to a CMIDIController and checks what it does with them: move
 * parameters, request presets, and send parameter values back out as control changes. The
 * controller reads and writes parameters through a fake host that records each change made from
 * MIDI. Preset requests are stored by the message handler and picked up later by a poll, which
 * empties them. The fixture gives the settings their ranges and the inputs their numbers, but each
 * test has to enable the settings it uses. The last test runs handling, editing and polling on two
 * threads.
 */
#include "dsp/CMIDIEvent.h"
#include "plugin/CMIDIController.h"
#include "plugin/IMIDIParameterHost.h"
#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace Orvik::Audio::Plugin;
using Orvik::Audio::MIDI::CMIDIEvent;
using Orvik::Audio::Plugin::Testing::CParamList;
using Orvik::Audio::Plugin::Testing::FillParams;
using Orvik::Audio::Plugin::Testing::NotificationCounter;

// Parameters over [0, 100] whose MIDI-made changes are recorded.
class CFakeParameterHost : public IMIDIParameterHost
{
public:
    // The ranges of 0 to 100 match those the fixture gives the settings, so 127 maps to 100 on
    // both sides.
    CFakeParameterHost(int inputs, int outputs) : values(inputs, 0.0), outputValues(outputs, 0.0)
    {
        FillParams(m_inputInfos, inputs, 0.0, 100.0);
        FillParams(m_outputInfos, outputs, 0.0, 100.0);
    }
    bool HasParameterTargets() const override { return targets; }
    const Orvik::DataModel::Objects::IConstParamInfo& GetInputParamInfo(int index) const override
    {
        return *m_inputInfos.GetAt(index);
    }
    double GetInputParamValue(int index) const override { return values[index]; }
    void SetInputParamFromMIDI(int index, double value) override
    {
        // The value is stored as well as recorded, so that a later send reads what the message has
        // just set.
        values[index] = value;
        edits.emplace_back(index, value);
    }
    const Orvik::DataModel::Objects::IConstParamInfo& GetOutputParamInfo(int index) const override
    {
        return *m_outputInfos.GetAt(index);
    }
    double GetOutputParamValue(int index) const override { return outputValues[index]; }

    // Clearing this stands for a host whose parameters cannot be moved by MIDI at the moment.
    bool targets = true;
    std::vector<double> values;
    std::vector<double> outputValues;
    std::vector<std::pair<int, double>> edits;

private:
    CParamList m_inputInfos;
    CParamList m_outputInfos;
};

CMIDIEvent Message(int status, int data1, int data2 = -1)
{
    CMIDIEvent event;
    // Without a second data byte the message is two bytes long, as a program change is. The unused
    // byte is still set, to 0.
    event.size = data2 < 0 ? 2 : 3;
    event.data[0] = static_cast<unsigned char>(status);
    event.data[1] = static_cast<unsigned char>(data1);
    event.data[2] = static_cast<unsigned char>(data2 < 0 ? 0 : data2);
    return event;
}

CMIDIEvent ControlChange(int channel, int number, int value)
{
    // Channels count from 1 here but from 0 in the status byte: channel 3 gives 0xB2.
    return Message(0xB0 | (channel - 1), number, value);
}

CMIDIEvent ProgramChange(int channel, int program)
{
    return Message(0xC0 | (channel - 1), program);
}

class MIDIController : public testing::Test
{
protected:
    MIDIController() : m_host(3, 2), m_controller(3, 2)
    {
        for (int i = 0; i < 3; ++i)
        {
            IMIDICCSetting& setting = *m_controller.GetInputSettings().GetAt(i);
            setting.SetMin(0.0);
            setting.SetMax(100.0);
            // Inputs 0, 1 and 2 listen to controllers 20, 21 and 22. The outputs below get no
            // number, so a test that sends one must set it.
            setting.SetNumber(20 + i);
        }
        for (int i = 0; i < 2; ++i)
        {
            IMIDICCSetting& setting = *m_controller.GetOutputSettings().GetAt(i);
            setting.SetMin(0.0);
            setting.SetMax(100.0);
        }
    }

    bool Feed(std::initializer_list<CMIDIEvent> events)
    {
        bool any = false;
        CMIDICCRecord record;
        for (const CMIDIEvent& event : events)
        {
            // The call stands left of the ||, so later events are still handled after one has
            // moved something.
            any = m_controller.HandleMIDIEvent(event, record, m_host) || any;
        }
        return any;
    }

    // The program change a poll takes, as (bank, program), or (-1, -1).
    std::pair<int, int> Poll()
    {
        int bank = -1;
        int program = -1;
        if (!m_controller.GetPresetRequests().TakeProgramChange(bank, program))
        {
            return {-1, -1};
        }
        return {bank, program};
    }

    // Every control change sent for input k, as (channel, number, value).
    std::vector<std::vector<int>> SendInput(int k)
    {
        std::vector<std::vector<int>> sent;
        CMIDIEvent event;
        // Each round asks for the next message of the same input, and the first false ends the
        // series. The rounds must start at 0 and go up by one.
        for (int round = 0; m_controller.MakeInputControlChange(k, event, round, m_host); ++round)
        {
            EXPECT_EQ(Orvik::Audio::MIDI::kMIDIControlChange, event.GetType());
            sent.push_back({event.GetChannel(), event.GetData1(), event.GetData2()});
        }
        return sent;
    }

    CFakeParameterHost m_host;
    CMIDIController m_controller;
};

TEST_F(MIDIController, ProgramChangesFollowBankSelectOnTheProgramChannel)
{
    struct Case
    {
        const char* what;
        int programChannel;
        std::vector<CMIDIEvent> events;
        std::pair<int, int> polled;
    };
    // The bank is MSB * 128 + LSB when both were sent: 1 * 128 + 2 = 130. A lone MSB of 3 is taken
    // as bank 3 and not as 384, and a lone LSB of 4 as bank 4. Program channel 0 listens to every
    // channel, and -1 to none.
    const Case cases[] = {
        {"MSB, LSB, program",
         2,
         {ControlChange(2, 0, 1), ControlChange(2, 32, 2), ProgramChange(2, 5)},
         {130, 5}},
        {"MSB only", 2, {ControlChange(2, 0, 3), ProgramChange(2, 1)}, {3, 1}},
        {"LSB only", 0, {ControlChange(9, 32, 4), ProgramChange(9, 1)}, {4, 1}},
        {"other channel", 2, {ProgramChange(3, 5)}, {-1, -1}},
        {"off", -1, {ControlChange(1, 0, 1), ProgramChange(1, 5)}, {-1, -1}},
        {"a control change cancels a pending program change",
         2,
         {ProgramChange(2, 5), ControlChange(2, 7, 90)},
         {-1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh controller for each case, because a bank select stays in force and would leak
        // into the next one.
        CMIDIController controller(3, 2);
        controller.SetProgramChangeChannel(c.programChannel);
        CMIDICCRecord record;
        for (const CMIDIEvent& event : c.events)
        {
            controller.HandleMIDIEvent(event, record, m_host);
        }
        int bank = -1;
        int program = -1;
        if (!controller.GetPresetRequests().TakeProgramChange(bank, program))
        {
            bank = program = -1;
        }
        EXPECT_EQ(c.polled, std::make_pair(bank, program));
    }

    // Without a new bank select the previous bank stays; a poll takes a request once.
    m_controller.SetProgramChangeChannel(1);
    Feed({ControlChange(1, 0, 1), ControlChange(1, 32, 2), ProgramChange(1, 5)});
    EXPECT_EQ(std::make_pair(130, 5), Poll());
    EXPECT_EQ(std::make_pair(-1, -1), Poll());
    // No bank select this time: the program comes with the 130 that was sent before.
    Feed({ProgramChange(1, 9)});
    EXPECT_EQ(std::make_pair(130, 9), Poll());
}

TEST_F(MIDIController, ControlChangesMoveEveryAssignedParameter)
{
    for (int i : {1, 2})
    {
        IMIDICCSetting& setting = *m_controller.GetInputSettings().GetAt(i);
        setting.SetMIDIEnabled(true);
        setting.SetNumber(74);
        // Channel 0 accepts any channel, so input 1 follows messages on 5 and 6, while input 2
        // follows those on 5 only.
        setting.SetChannel(i == 1 ? 0 : 5);
    }
    EXPECT_TRUE(Feed({ControlChange(5, 74, 127)}));
    EXPECT_EQ(100.0, m_host.values[1]);
    EXPECT_EQ(100.0, m_host.values[2]);
    EXPECT_TRUE(Feed({ControlChange(6, 74, 0)}));
    EXPECT_EQ(0.0, m_host.values[1]);
    EXPECT_EQ(100.0, m_host.values[2]) << "assigned to channel 5 only";
    EXPECT_EQ(0.0, m_host.values[0]);
    // Two edits from the message on channel 5 and one from the message on channel 6.
    EXPECT_EQ(3u, m_host.edits.size());

    // A disabled setting, another type or a note moves nothing.
    m_controller.GetInputSettings().GetAt(2)->SetType(1);
    m_host.edits.clear();
    // 0x94 is a note-on on channel 5, and its key 74 equals the assigned controller number. Only
    // the kind of message keeps it from moving input 1.
    EXPECT_FALSE(Feed({Message(0x94, 74, 100)}));
    EXPECT_TRUE(Feed({ControlChange(5, 74, 64)}));
    ASSERT_EQ(1u, m_host.edits.size());
    EXPECT_EQ(1, m_host.edits[0].first);

    // Without parameter targets nothing moves.
    m_host.targets = false;
    // The return value reports whether a parameter moved, so it is false although input 1 still
    // matches the message.
    EXPECT_FALSE(Feed({ControlChange(5, 74, 1)}));
    EXPECT_EQ(1u, m_host.edits.size());
}

TEST_F(MIDIController, InputValuesGoOutOnceOnEveryChannelWhereTheyDiffer)
{
    IMIDICCSetting& setting = *m_controller.GetInputSettings().GetAt(1);
    setting.SetMIDIEnabled(true);
    setting.SetNumber(10);
    m_controller.SetMIDIOutForInputParamsEnabled(true);

    // A value received on channel 3 is not echoed there.
    Feed({ControlChange(3, 10, 64)});
    // 64 is stored as 64 / 127 * 100, about 50.4, and turns back into 64 on the way out. Channel 3
    // already has that value, which leaves 15 of the 16 channels.
    const auto sent = SendInput(1);
    ASSERT_EQ(15u, sent.size());
    int expectedChannel = 1;
    for (const auto& message : sent)
    {
        // Steps over channel 3, the one that sent the value.
        expectedChannel += expectedChannel == 3 ? 1 : 0;
        EXPECT_EQ((std::vector<int>{expectedChannel, 10, 64}), message);
        ++expectedChannel;
    }
    EXPECT_TRUE(SendInput(1).empty()) << "nothing changed since";

    // This change does not come from MIDI, so channel 3 now differs too and gets its message with
    // the rest.
    m_host.values[1] = 0.0;
    EXPECT_EQ(16u, SendInput(1).size());

    // A setting on one channel sends there once.
    setting.SetChannel(7);
    m_host.values[1] = 100.0;
    EXPECT_EQ((std::vector<std::vector<int>>{{7, 10, 127}}), SendInput(1));
    EXPECT_TRUE(SendInput(1).empty());

    m_controller.SetMIDIOutForInputParamsEnabled(false);
    // The value has changed again, so the empty result is due to the switch and not to the cache.
    m_host.values[1] = 50.0;
    EXPECT_TRUE(SendInput(1).empty());
}

TEST_F(MIDIController, OutputValuesGoOutWhenTheyMove)
{
    IMIDICCSetting& setting = *m_controller.GetOutputSettings().GetAt(0);
    setting.SetMIDIEnabled(true);
    setting.SetChannel(4);
    setting.SetNumber(30);
    CMIDIEvent event;
    // 50 of 100 is 63.5 on the MIDI scale and goes out as 64.
    m_host.outputValues[0] = 50.0;
    ASSERT_TRUE(m_controller.MakeOutputControlChange(0, event, m_host));
    EXPECT_EQ(4, event.GetChannel());
    EXPECT_EQ(30, event.GetData1());
    EXPECT_EQ(64, event.GetData2());
    EXPECT_FALSE(m_controller.MakeOutputControlChange(0, event, m_host));
    // The second call sent nothing because 64 had already gone out. Clearing the caches forgets
    // that, and the unchanged value is sent again.
    m_controller.ResetValueCaches();
    EXPECT_TRUE(m_controller.MakeOutputControlChange(0, event, m_host));
    EXPECT_FALSE(m_controller.MakeOutputControlChange(1, event, m_host)) << "MIDI disabled";
}

TEST_F(MIDIController, TriggersStepOnEveryMatchingControlChange)
{
    m_controller.GetNextPresetTrigger().SetMIDIEnabled(true);
    m_controller.GetNextPresetTrigger().SetNumber(60);
    m_controller.GetPreviousPresetTrigger().SetMIDIEnabled(true);
    m_controller.GetPreviousPresetTrigger().SetNumber(61);
    m_controller.GetPreviousPresetTrigger().SetChannel(2);
    // A button's press and release step twice, whatever the value.
    Feed({ControlChange(1, 60, 127), ControlChange(1, 60, 0)});
    // Taking the steps also sets them back to zero, as the next line shows.
    EXPECT_EQ(2, m_controller.GetPresetRequests().TakeSteps());
    EXPECT_EQ(0, m_controller.GetPresetRequests().TakeSteps());
    // The first message is on channel 1, but the previous trigger listens to channel 2 only. The
    // second steps back and the third steps forward, because the next trigger has no channel set.
    // The sum is -1 + 1 = 0.
    Feed({ControlChange(1, 61, 127), ControlChange(2, 61, 127), ControlChange(2, 60, 1)});
    EXPECT_EQ(0, m_controller.GetPresetRequests().TakeSteps());
}

TEST_F(MIDIController, LastMessageFiresOncePerBlock)
{
    NotificationCounter changed(m_controller.GetLastMessage().GetChangedEvent());
    NotificationCounter received(m_controller.GetLastMessage().GetReceivedEvent());
    CMIDICCRecord record;
    ASSERT_TRUE(m_controller.HandleMIDIEvent(ControlChange(3, 11, 99), record, m_host));
    // Handling the message only fills the record. The two events fire here, when the record is
    // published, so a block with many messages can notify once.
    m_controller.SetLastMessage(record);
    EXPECT_EQ(3, m_controller.GetLastMessage().GetChannel());
    EXPECT_EQ(11, m_controller.GetLastMessage().GetNumber());
    EXPECT_EQ(99, m_controller.GetLastMessage().GetValue());
    EXPECT_EQ(1, changed.count);
    EXPECT_EQ(1, received.count);
}

// The audio thread applies MIDI while the GUI edits the assignments and the
// message loop takes the preset requests.
TEST_F(MIDIController, RulesRunWhileSettingsChangeAndRequestsAreTaken)
{
    m_controller.SetProgramChangeChannel(0);
    m_controller.SetMIDIOutForInputParamsEnabled(true);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            CMIDICCRecord record;
            CMIDIEvent out;
            for (int i = 0; i < 2000; ++i)
            {
                // Covers channels 1 to 16, the fixture's three controller numbers and all values
                // from 0 to 127, so that matches depend on what the other thread has set at that
                // moment.
                m_controller.HandleMIDIEvent(ControlChange(1 + i % 16, 20 + i % 3, i % 128), record, m_host);
                m_controller.HandleMIDIEvent(ProgramChange(1, i % 128), record, m_host);
                // The messages are thrown away; the loop only runs the rounds to their end while
                // the settings change.
                for (int round = 0; m_controller.MakeInputControlChange(i % 3, out, round, m_host); ++round)
                {
                }
            }
            done = true;
        });
    int taken = 0;
    while (!done)
    {
        IMIDICCSetting& setting = *m_controller.GetInputSettings().GetAt(taken % 3);
        setting.SetMIDIEnabled(!setting.IsMIDIEnabled());
        // Goes through 0 for any channel and then 1 to 16, the whole range a setting can have.
        setting.SetChannel(taken % 17);
        int bank = 0;
        int program = 0;
        taken += m_controller.GetPresetRequests().TakeProgramChange(bank, program) ? 1 : 0;
        m_controller.ResetValueCaches();
    }
    audio.join();
    // How many requests are taken depends on how the threads are scheduled, so no exact number can
    // be expected.
    EXPECT_GE(taken, 0);
}
} // namespace
