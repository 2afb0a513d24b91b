/*
 * Checks how MIDI control change settings are stored, copied and applied to parameters, and how a
 * control change message behaves while listeners react to it. Stored XML is parsed into an
 * attribute-style CXmlDataObject, deserialized into a setting and compared through the plain
 * CCFields value; the way back goes through Serialize and ToText. Several tests hang a
 * NotificationCounter on a changed event, so they pin how often a setting notifies as well as what
 * it holds. A counter has to be attached after the preparing writes and before the ones it should
 * count. The mapping test needs no XML: it turns controller values from 0 to 127 into parameter
 * values and back.
 */
#include "datamodel/objects/CLogPositionMapper.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/containers/IVector.h"
#include "foundation/coreutilities/TDynamicCollection.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "plugin/CMIDIActionTriggerSetting.h"
#include "plugin/CMIDICCMessage.h"
#include "plugin/CMIDICCSetting.h"
#include "plugin/CopyCCSettings.h"
#include "plugin/MIDICCMapping.h"
#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace
{
using namespace Orvik::Audio::Plugin;
using Orvik::Audio::Plugin::Testing::NotificationCounter;
using Orvik::Serialization::CXmlDataObject;
using Orvik::Serialization::kXmlAttributes;

// Holds the values of a setting so that a table row can state a whole expected result in one brace
// list. The rows and FieldsOf rely on the member order: swapping channel and number here would
// still compile and silently compare the wrong values.
struct CCFields
{
    int channel;
    int number;
    bool midi;
    bool automation;
    double min;
    double max;
    int curve;
    int type;
};

CCFields FieldsOf(const CMIDICCSetting& setting)
{
    return {setting.GetChannel(), setting.GetNumber(), setting.IsMIDIEnabled(), setting.IsAutomationEnabled(),
            setting.GetMin(),     setting.GetMax(),    setting.GetCurve(),      setting.GetType()};
}

// Compares field by field with non-fatal checks, so that one run names every field that differs.
// The range ends are compared exactly, without a tolerance, so stored numbers must come back bit
// for bit.
void ExpectFields(const CCFields& expected, const CMIDICCSetting& setting)
{
    const CCFields actual = FieldsOf(setting);
    EXPECT_EQ(expected.channel, actual.channel);
    EXPECT_EQ(expected.number, actual.number);
    EXPECT_EQ(expected.midi, actual.midi);
    EXPECT_EQ(expected.automation, actual.automation);
    EXPECT_EQ(expected.min, actual.min);
    EXPECT_EQ(expected.max, actual.max);
    EXPECT_EQ(expected.curve, actual.curve);
    EXPECT_EQ(expected.type, actual.type);
}

// Returns only the verdict of DeSerialize; text that does not parse is reported as a test failure
// of its own. EXPECT_TRUE is needed here because the ASSERT macros work only in functions that
// return void.
bool ReadRecord(const std::string& xml, CMIDICCSetting& setting)
{
    CXmlDataObject record("Setting", kXmlAttributes);
    EXPECT_TRUE(record.Parse(xml.c_str()));
    return setting.DeSerialize(record);
}

struct StoredRecord
{
    const char* what;
    const char* xml;
    // Passed to the constructor before the record is read. The rows without an automationEnabled
    // attribute expect this same value afterwards.
    bool automationDefault;
    CCFields expected;
    // The expected return value of DeSerialize. False does not mean that nothing was taken: the
    // row without a version still expects channel 2, number 5 and its other fields.
    bool complete;
};

// Hand-written records of every stored version, read into a setting whose
// type is 1 ("NoteOnOff") so that an untouched type shows.
TEST(MIDICCSetting, ReadsEveryStoredVersion)
{
    // The last two numbers of a row are table indexes. For curves, "Square Root" is 4, "Log" 5,
    // "Linear" 6, "Exp" 7 and "Exp3" 12; for types, "CC" is 0 and "Note" 2. A misspelt curve ends
    // at 6 and an unknown type leaves the preset 1. Channel 16 is accepted while 17 ends as 0, and
    // so do number 128 and the non-finite range ends.
    const StoredRecord records[] = {
        {"version 3",
         R"(<Setting channel="3" version="3" number="74" midiEnabled="1" automationEnabled="0" )"
         R"(curve="Exp3" min="-2.5" max="7.25" type="Note"/>)",
         true,
         {3, 74, true, false, -2.5, 7.25, 12, 2},
         true},
        {"version 2",
         R"(<Setting channel="16" version="2" number="1" enabled="1" curve="Log" min="0" )"
         R"(max="1" type="CC"/>)",
         true,
         {16, 1, true, true, 0.0, 1.0, 5, 0},
         true},
        {"version 1",
         R"(<Setting channel="0" version="1" number="9" enabled="1" curve="Square Root" )"
         R"(min="1" max="2"/>)",
         true,
         {0, 9, true, true, 1.0, 2.0, 4, 1},
         true},
        {"version 1, automation default off",
         R"(<Setting channel="0" version="1" number="9" enabled="0" )"
         R"(curve="Linear" min="1" max="2"/>)",
         false,
         {0, 9, false, false, 1.0, 2.0, 6, 1},
         true},
        {"no version",
         R"(<Setting channel="2" number="5" enabled="1" curve="Linear" min="0" max="1" )"
         R"(type="Note"/>)",
         true,
         {2, 5, true, true, 0.0, 1.0, 6, 1},
         false},
        {"curve in the wrong case",
         R"(<Setting channel="1" version="3" number="2" midiEnabled="0" )"
         R"(automationEnabled="1" curve="exp3" min="0" max="1" type="CC"/>)",
         true,
         {1, 2, false, true, 0.0, 1.0, 6, 0},
         false},
        {"channel, number and range outside their bounds",
         R"(<Setting channel="17" version="3" number="128" midiEnabled="1" automationEnabled="1" )"
         R"(curve="Exp" min="inf" max="nan" type="CC"/>)",
         true,
         {0, 0, true, true, 0.0, 0.0, 7, 0},
         false},
        {"unknown type",
         R"(<Setting channel="1" version="3" number="2" midiEnabled="0" )"
         R"(automationEnabled="1" curve="Exp" min="0" max="1" type="Pitch"/>)",
         true,
         {1, 2, false, true, 0.0, 1.0, 7, 1},
         false},
    };
    for (const StoredRecord& record : records)
    {
        SCOPED_TRACE(record.what);
        CMIDICCSetting setting(record.automationDefault);
        setting.SetType(1);
        // A wrong verdict does not end the pass, so the fields are still compared and show how far
        // the reading got.
        EXPECT_EQ(record.complete, ReadRecord(record.xml, setting));
        ExpectFields(record.expected, setting);
    }
}

TEST(MIDICCSetting, WritesVersion3AndReadsItBackWithoutAChange)
{
    CMIDICCSetting written(true);
    written.SetChannel(7);
    written.SetNumber(100);
    written.SetMIDIEnabled(true);
    written.SetAutomationEnabled(false);
    written.SetMin(0.125);
    // Has no exact binary form, so it returns unchanged only if enough digits are written. It also
    // lies below the minimum of 0.125, which shows that a reversed range is stored as it is.
    written.SetMax(-3.0e-9);
    written.SetCurve(0);
    written.SetType(2);
    CXmlDataObject stored("Setting", kXmlAttributes);
    ASSERT_TRUE(written.Serialize(stored));
    char* text = nullptr;
    // ToText hands over an array that the caller frees with delete[]. The text is copied into a
    // string first, so the array is gone before any check can leave the test.
    stored.ToText(text);
    const std::string xml(text);
    delete[] text;
    // One unbroken search string pins the order and spelling of the attributes up to the curve.
    // The range ends are left out and checked by reading them back, so their textual form stays
    // open.
    EXPECT_NE(xml.find(R"(<Setting channel="7" version="3" number="100" midiEnabled="1" )"
                       R"(automationEnabled="0" curve="Log3")"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(type="Note")"), std::string::npos) << xml;

    // The copy already holds every stored value, so reading the record must change nothing and
    // therefore fire nothing.
    CMIDICCSetting copy(written);
    NotificationCounter copyChanges(copy.GetChangedEvent());
    EXPECT_TRUE(ReadRecord(xml, copy));
    EXPECT_EQ(0, copyChanges.count);

    CMIDICCSetting fresh;
    // Several fields differ from the defaults here, yet one event is expected: DeSerialize reports
    // a whole record as a single change, not one change per field.
    NotificationCounter freshChanges(fresh.GetChangedEvent());
    EXPECT_TRUE(ReadRecord(xml, fresh));
    ExpectFields(FieldsOf(written), fresh);
    EXPECT_EQ(1, freshChanges.count);
}

TEST(MIDICCSetting, SettersFireOnlyOnChangeAndAssignmentNever)
{
    CMIDICCSetting setting;
    NotificationCounter changes(setting.GetChangedEvent());
    // The first call of each pair changes the value and the second repeats it, so four calls give
    // 2 events. This relies on defaults other than channel 4 and maximum 1.0.
    setting.SetChannel(4);
    setting.SetChannel(4);
    setting.SetMax(1.0);
    setting.SetMax(1.0);
    EXPECT_EQ(2, changes.count);

    CMIDICCSetting other(true);
    other.SetNumber(12);
    // The number becomes 12 and automation is switched on, but the count stays at 2. Code that
    // needs listeners to hear of a copy has to go through the setters instead.
    setting = other;
    EXPECT_EQ(2, changes.count);
    EXPECT_EQ(12, setting.GetNumber());
    EXPECT_TRUE(setting.IsAutomationEnabled());
}

TEST(MIDICCSetting, OutOfTableCurveOrTypeIsNotWritten)
{
    CMIDICCSetting setting;
    // One past 12, the index of "Exp3".
    setting.SetCurve(13);
    CXmlDataObject stored("Setting", kXmlAttributes);
    // The bad curve makes the result false but does not stop the writing: the record lacks a curve
    // attribute and still has its type.
    EXPECT_FALSE(setting.Serialize(stored));
    char* ignored = nullptr;
    EXPECT_FALSE(stored.ReadString("curve", ignored));
    EXPECT_TRUE(stored.ReadString("type", ignored));
    delete[] ignored;
}

TEST(MIDIActionTriggerSetting, RoundTripsAndReadsNoteOn)
{
    CMIDIActionTriggerSetting trigger;
    NotificationCounter changes(trigger.GetChangedEvent());
    CXmlDataObject record("Trigger", kXmlAttributes);
    ASSERT_TRUE(record.Parse(R"(<Trigger channel="5" number="64" midiEnabled="1" type="NoteOn"/>)"));
    // All the attributes are read in one call, and the listener hears of them once.
    EXPECT_TRUE(trigger.DeSerialize(record));
    EXPECT_EQ(1, changes.count);
    EXPECT_EQ(1, trigger.GetType());
    EXPECT_EQ(5, trigger.GetChannel());
    EXPECT_EQ(64, trigger.GetNumber());
    EXPECT_TRUE(trigger.IsMIDIEnabled());

    CXmlDataObject written("Trigger", kXmlAttributes);
    EXPECT_TRUE(trigger.Serialize(written));
    CMIDIActionTriggerSetting copy;
    EXPECT_TRUE(copy.DeSerialize(written));
    EXPECT_EQ(1, copy.GetType());
    EXPECT_EQ(64, copy.GetNumber());

    CXmlDataObject unknown("Trigger", kXmlAttributes);
    // "Note" is a valid type for a control change setting but not for a trigger. The other
    // attributes repeat the current values, so a count that stays at 1 shows that the refused type
    // was neither stored nor announced.
    ASSERT_TRUE(unknown.Parse(R"(<Trigger channel="5" number="64" midiEnabled="1" type="Note"/>)"));
    EXPECT_FALSE(trigger.DeSerialize(unknown));
    EXPECT_EQ(1, trigger.GetType());
    EXPECT_EQ(1, changes.count);
}

TEST(CopyCCSettings, CopiesOverTheShorterListThroughTheSetters)
{
    using Settings = Orvik::CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting,
                                                              Orvik::Containers::IVector<IMIDICCSetting>>;
    Settings source;
    source.GetElements().SetSize(2, true);
    source.GetElements().GetData()[0].SetNumber(10);
    source.GetElements().GetData()[1].SetNumber(11);
    source.GetElements().GetData()[1].SetCurve(3);
    Settings destination;
    destination.GetElements().SetSize(3, true);
    destination.GetElements().GetData()[2].SetNumber(99);
    // Number and curve of the second setting change through one setter each, which makes 2 events.
    // Assigning the whole setting would fire none, as the assignment test above shows.
    NotificationCounter secondChanges(destination.GetAt(1)->GetChangedEvent());

    // Only the two positions that both lists have are written. The destination is not shortened to
    // the source, and its third setting keeps 99.
    CopyCCSettings(destination, source);
    EXPECT_EQ(3, destination.GetCount());
    EXPECT_EQ(10, destination.GetAt(0)->GetNumber());
    EXPECT_EQ(11, destination.GetAt(1)->GetNumber());
    EXPECT_EQ(3, destination.GetAt(1)->GetCurve());
    EXPECT_EQ(99, destination.GetAt(2)->GetNumber());
    EXPECT_EQ(2, secondChanges.count);
}

TEST(MIDICCMapping, EndsGiveTheRangeAndValuesMapBack)
{
    using Orvik::DataModel::Objects::CParamInfo;
    const CParamInfo linear(Orvik::DataModel::Objects::kParamTypeReal, -10.0, 10.0, 0.0, "Gain");
    // The mapper spans the same 20 to 20000 as the parameter, so the ends of both coincide.
    const CParamInfo logarithmic(Orvik::DataModel::Objects::kParamTypeReal, 20.0, 20000.0, 1000.0, "Freq",
                                 "Hz", nullptr, nullptr,
                                 new Orvik::DataModel::Objects::CLogPositionMapper(
                                     Orvik::DataModel::Objects::kParamTypeReal, 20.0, 20000.0));
    struct Case
    {
        const CParamInfo* info;
        double min;
        double max;
        int curve;
    };
    // The second case is reversed: controller value 0 gives 5.0 and 127 gives -5.0. Curves 0 and
    // 12 are "Log3" and "Exp3", and the last two cases put a curve on top of a logarithmic
    // parameter.
    const Case cases[] = {{&linear, -10.0, 10.0, 6},         {&linear, 5.0, -5.0, 6},
                          {&linear, -10.0, 10.0, 0},         {&linear, -10.0, 10.0, 12},
                          {&logarithmic, 100.0, 10000.0, 6}, {&logarithmic, 20.0, 20000.0, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " curve " << c.curve);
        CMIDICCSetting setting;
        setting.SetMin(c.min);
        setting.SetMax(c.max);
        setting.SetCurve(c.curve);
        // The tolerance grows with the value, about 1e-5 at 10000, and its fixed part keeps it
        // above zero for an end at 0.
        EXPECT_NEAR(c.min, MIDICCValueToParamValue(setting, *c.info, 0), 1e-9 * std::abs(c.min) + 1e-9);
        EXPECT_NEAR(c.max, MIDICCValueToParamValue(setting, *c.info, 127), 1e-9 * std::abs(c.max) + 1e-9);
        EXPECT_EQ(0, ParamValueToMIDICCValue(setting, *c.info, c.min));
        EXPECT_EQ(127, ParamValueToMIDICCValue(setting, *c.info, c.max));
        // Steps through 0, 9, 18 and so on to 126; the value 127 is covered by the checks of the
        // upper end above.
        for (int value = 0; value <= 127; value += 9)
        {
            // Steep curves may round a neighbour back; the linear curve never.
            const int back =
                ParamValueToMIDICCValue(setting, *c.info, MIDICCValueToParamValue(setting, *c.info, value));
            EXPECT_NEAR(value, back, c.curve == 6 ? 0 : 1);
        }
    }

    // A range of zero width has no slope to invert. The forward mapping gives the one value 2.0
    // even at 127, and the way back settles on 0, here for a value outside the range.
    CMIDICCSetting narrow;
    narrow.SetMin(2.0);
    narrow.SetMax(2.0);
    EXPECT_EQ(2.0, MIDICCValueToParamValue(narrow, linear, 127));
    EXPECT_EQ(0, ParamValueToMIDICCValue(narrow, linear, -10.0));
}
} // namespace

namespace
{
// A command that runs a callable.
class CCallCommand : public Orvik::Core::ICommand
{
public:
    explicit CCallCommand(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};
} // namespace

// A MIDI-learn view rebuilt on a changed control change deletes the message
// it watched, from inside the changed event: the received event does not
// fire and nothing of the message is touched (run under ASan).
TEST(MIDICCMessage, AChangedListenerMayDeleteTheMessage)
{
    // One write goes through a field setter and the other through the whole record, so both routes
    // into the changed event are covered.
    const std::function<void(CMIDICCMessage&)> writes[] = {
        [](CMIDICCMessage& message) { message.SetValue(64); },
        [](CMIDICCMessage& message) { message.Set({1, 7, 100}, false); },
    };
    for (const auto& write : writes)
    {
        auto message = std::make_unique<CMIDICCMessage>();
        // Captures the pointer by reference, so the reset destroys the message while its own write
        // function is still running.
        CCallCommand deleting([&] { message.reset(); });
        message->GetChangedEvent().AddListener(&deleting);
        // The reference passed in dangles once this returns; only the pointer itself may be looked
        // at afterwards.
        write(*message);
        EXPECT_EQ(message, nullptr);
    }
}

// Field writes replace one field of the stored message; every field keeps
// 16 signed bits.
TEST(MIDICCMessage, FieldWritesKeepTheOtherFields)
{
    CMIDICCMessage message;
    message.Set({4, 20, 100}, false);
    message.SetNumber(21);
    // The extra parentheses keep the preprocessor from splitting the brace list at its commas into
    // several macro arguments.
    EXPECT_EQ((CMIDICCRecord{4, 21, 100}), message.GetRecord());
    // The record does not limit a channel to the MIDI range: -1 is kept as it is.
    message.SetChannel(-1);
    EXPECT_EQ((CMIDICCRecord{-1, 21, 100}), message.GetRecord());
    // 1 << 20 is 1048576, too large for 16 signed bits. The write saturates at 32767; plain
    // truncation would have kept the low 16 bits, which are 0.
    message.SetValue(1 << 20);
    EXPECT_EQ(32767, message.GetValue());
}
