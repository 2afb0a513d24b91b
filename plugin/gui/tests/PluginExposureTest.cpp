/*
 * Checks which named objects a skin model receives from a record of plug-in connections, and how
 * those objects behave afterwards: their ranges and texts, write access, polling, pausing and the
 * listeners they notify. PluginFixture owns the sources; a test fills the fields it needs, calls
 * Expose, and looks the results up by name. Changes in sources that sit behind a proxy show only
 * after a tick of the manual timers, so tests tick before they read them. Two parameterised suites
 * cover the names and the listener counts from tables. The record must be complete before Expose,
 * and the model must be emptied before the sources are destroyed.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/CMIDICCMessage.h"
#include "plugin/CMIDIController.h"
#include "plugin/IMIDICCSetting.h"
#include "plugin/gui/ExposePluginModelToSkin.h"

#include "datamodel/core/TValue.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CParamInfo.h"
#include "dsp/CIOConfiguration.h"
#include "dsp/CProcessInfo.h"
#include "skin/parser/skinmodel/CSkinModelExposure.h"
#include "skin/parser/skinmodel/SkinModelTypeIds.h"
#include "system/IRefreshTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::ICaptureParam;
using DataModel::IConstCaptureParam;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CParamInfo;
using Testing::CCounter;
using Testing::TObjects;
using Names = std::set<std::string>;

using DoubleValue = Core::TValue<double, Core::CEventProvider, DataModel::Objects::ParamFloatEquals>;

// Every object a plug-in may offer, each getter of the record set only when
// a test asks for it.
struct PluginFixture : Testing::CModelHarness
{
    // Three input and three output parameters match the arrays below. The controller holds one
    // setting more than that for each direction, which is why names up to index 3 turn up in the
    // MIDI cases.
    PluginFixture() : midi(3, 3)
    {
        for (int i = 0; i < 3; ++i)
        {
            // The names and maxima differ between inputs and outputs, so that a test can tell
            // whose description it got; "In 2", for example, comes back in the name of a MIDI
            // range value.
            inputs[i].GetWritableInfo().SetName(("In " + std::to_string(i)).c_str());
            inputs[i].GetWritableInfo().SetMax(10.0);
            outputs[i].GetWritableInfo().SetName(("Out " + std::to_string(i)).c_str());
            outputs[i].GetWritableInfo().SetMax(1.0);
            // The place in the list gives the number in the exposed name, so inputs[2] becomes
            // "dsp.input2".
            inputList.items.push_back(&inputs[i]);
            outputList.items.push_back(&outputs[i]);
        }
        // These families hold one object each, so index 0 is the only one that can appear for
        // them.
        stringList.items.push_back(&inputString);
        outputStringList.items.push_back(&outputString);
        curveList.items.push_back(&inputCurve);
        surfaceList.items.push_back(&inputSurface);
        propertyList.items.push_back(&inputProperty);
        outputPropertyList.items.push_back(&outputProperty);
        // The transport is present by default; a case that wants an engine without one has to set
        // it to null.
        engine.transport = &transport;
    }
    // The plug-in's objects outlive the model that shows them.
    ~PluginFixture() { model.ClearAll(); }

    // Without process information the seven values are still set, but the choice of the IO
    // configuration is not exposed and the channel and bus counts lose their real upper limits.
    void SetProcessValues(bool withProcess)
    {
        auto& f = connections.GetFields();
        f.sampleRate = &sampleRate;
        f.maxBlockSize = &blockSize;
        f.selectedIOConfiguration = &ioConfiguration;
        f.inputChannels = &inputChannels;
        f.outputChannels = &outputChannels;
        f.inputBusses = &inputBusses;
        f.outputBusses = &outputBusses;
        f.processInfo = withProcess ? &process : nullptr;
    }

    void SetFamilies()
    {
        auto& f = connections.GetFields();
        f.inputParams = &inputList;
        f.outputParams = &outputList;
        // The private outputs use the same list as the ordinary ones, so a change of outputList
        // affects both families.
        f.privateOutputParams = &outputList;
        f.inputStrings = &stringList;
        f.outputStrings = &outputStringList;
        f.inputCurves = &curveList;
        f.inputSurfaces = &surfaceList;
        f.inputCustomProperties = &propertyList;
        f.outputCustomProperties = &outputPropertyList;
    }

    // With a null exposure no name is filtered out; with a set, a name has to be admitted, apart
    // from "midi.last_message", which appears regardless.
    void Expose(const AppEngine::ISkinModelExposure* exposure, bool poll = false)
    {
        // The four counters are told apart by their place: the first two hear writes that change
        // the plug-in's state, the last two hear MIDI settings of inputs and of outputs.
        ExposePluginModelToSkin(connections, model, exposure, &listenerA, &listenerB, &midiIn, &midiOut,
                                poll);
    }

    // The model belongs to the harness base, which is destroyed after these members. The
    // destructor therefore clears the model while the objects it refers to still exist.
    CGUIConnections connections;
    DoubleValue sampleRate;
    DoubleValue blockSize;
    DoubleValue ioConfiguration;
    DoubleValue inputChannels;
    DoubleValue outputChannels;
    DoubleValue inputBusses;
    DoubleValue outputBusses;
    DSP::CProcessInfo process{2, 2};
    Testing::CFakeTransport transport;
    Testing::CFakeEngine engine;
    Testing::CFakeCpuMeter meter;
    CMIDIController midi;
    CCaptureParam inputs[3];
    CCaptureParam outputs[3];
    DataModel::Objects::CCaptureString inputString;
    DataModel::Objects::CCaptureString outputString;
    DataModel::Objects::CCaptureCurve inputCurve;
    DataModel::Objects::CCaptureSurface inputSurface;
    DataModel::Objects::CCaptureCustomProperty inputProperty;
    DataModel::Objects::CCaptureCustomProperty outputProperty;
    // The lists hold pointers into the objects above and do not own them, so a case may shorten a
    // list without destroying a parameter.
    TObjects<ICaptureParam> inputList;
    TObjects<IConstCaptureParam> outputList;
    TObjects<DataModel::ICaptureString> stringList;
    TObjects<DataModel::IConstCaptureString> outputStringList;
    TObjects<DataModel::ICaptureCurve> curveList;
    TObjects<DataModel::ICaptureSurface> surfaceList;
    TObjects<DataModel::ICaptureCustomProperty> propertyList;
    TObjects<DataModel::IConstCaptureCustomProperty> outputPropertyList;
    CCounter listenerA;
    CCounter listenerB;
    CCounter midiIn;
    CCounter midiOut;
};

// The names a test may see; the exposure set admits exactly these (or the
// ones a case lists), so that the model's own companions stay out.
const std::vector<std::string>& Universe()
{
    // Built once, at the first call, and then handed out by reference. It holds 19 fixed names, 81
    // from the families (9 families, 3 indices, 3 forms) and 40 MIDI names (2 directions, 4
    // indices, 5 suffixes), 140 in all.
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> all = {"dsp.sample_rate",
                                        "dsp.max_block_size",
                                        "dsp.audio_io_configuration",
                                        "dsp.connected_inputs_count",
                                        "dsp.connected_outputs_count",
                                        "dsp.input_busses_count",
                                        "dsp.output_busses_count",
                                        "dsp.state",
                                        "dsp.running",
                                        "dsp.transport.playing",
                                        "dsp.transport.recording",
                                        "dsp.transport.position",
                                        "dsp.transport.bpm",
                                        "dsp.transport.timesig.top",
                                        "dsp.transport.timesig.bottom",
                                        "dsp.load",
                                        "dsp.max_load",
                                        "midi.last_message.channel",
                                        "midi.last_message.cc"};
        for (const char* family :
             {"dsp.input", "dsp.output", "dsp.private_output", "dsp.input_string", "dsp.output_string",
              "dsp.input_curve", "dsp.input_surface", "dsp.input_property", "dsp.output_property"})
        {
            // Three indices cover the parameter arrays. Families with a single object get names
            // for 1 and 2 as well, which does no harm, because admitting a name creates no object.
            for (int i = 0; i < 3; ++i)
            {
                const std::string name = family + std::to_string(i);
                all.push_back(name);
                all.push_back(name + ".paused");
                // The form with ".rw" is the writable twin of a read-only property; for the other
                // families it simply matches nothing.
                all.push_back(name + ".rw");
            }
        }
        for (const char* prefix : {"midi.input", "midi.output"})
        {
            // One index more than there are parameters, so that a setting wrongly exposed without
            // a partner would pass the filter and be noticed.
            for (int i = 0; i < 4; ++i)
            {
                for (const char* suffix : {".channel", ".cc", ".min", ".max", ".enabled"})
                {
                    all.push_back(prefix + std::to_string(i) + suffix);
                }
            }
        }
        return all;
    }();
    return names;
}

// One row of the table: the setup fills the record, the admitted names form the filter, and the
// expected names must match exactly, with nothing missing and nothing extra.
struct NamesCase
{
    // Becomes the end of the test's name, so it has to be unique within the table and made of
    // letters, digits or underscores.
    const char* label;
    std::function<void(PluginFixture&)> setup;
    // Empty: the whole universe.
    std::vector<std::string> admitted;
    Names expected;
};

class ExposedNames : public testing::TestWithParam<NamesCase>
{
};

TEST_P(ExposedNames, FollowTheRecordAndTheExposureSet)
{
    PluginFixture f;
    GetParam().setup(f);
    AppEngine::CSkinModelExposure exposure(false);
    // Both branches are references to existing vectors, so the loop runs over them directly
    // without a copy.
    for (const std::string& name : GetParam().admitted.empty() ? Universe() : GetParam().admitted)
    {
        exposure.ExposeObject(name.c_str());
    }
    f.Expose(&exposure);
    const std::vector<std::string> all = f.Names();
    // Turning the list into a set makes the comparison independent of the order in which objects
    // were added.
    EXPECT_EQ(GetParam().expected, Names(all.begin(), all.end()));
}

const Names kProcessNames = {"dsp.sample_rate",
                             "dsp.max_block_size",
                             "dsp.audio_io_configuration",
                             "dsp.connected_inputs_count",
                             "dsp.connected_outputs_count",
                             "dsp.input_busses_count",
                             "dsp.output_busses_count"};

// Takes the set by value, so the shared constant stays whole; removing a name that is not there
// changes nothing.
Names Without(Names names, const std::string& name)
{
    names.erase(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExposedNames,
    testing::Values(
        NamesCase{"EmptyRecord", [](PluginFixture&) {}, {}, {}},
        NamesCase{"ProcessValues", [](PluginFixture& f) { f.SetProcessValues(true); }, {}, kProcessNames},
        NamesCase{"NoIOConfigurationWithoutProcess",
                  [](PluginFixture& f) { f.SetProcessValues(false); },
                  {},
                  Without(kProcessNames, "dsp.audio_io_configuration")},
        NamesCase{"OutputBussesOnTheirOwn",
                  [](PluginFixture& f) { f.connections.GetFields().outputBusses = &f.outputBusses; },
                  {},
                  {"dsp.output_busses_count"}},
        NamesCase{"EngineWithoutTransport",
                  [](PluginFixture& f)
                  {
                      // The fixture's constructor has attached a transport, so it is detached
                      // here, and just the running state remains to be exposed.
                      f.engine.transport = nullptr;
                      f.connections.GetFields().engineControl = &f.engine;
                  },
                  {},
                  {"dsp.running"}},
        NamesCase{"EngineWithTransport",
                  [](PluginFixture& f) { f.connections.GetFields().engineControl = &f.engine; },
                  {},
                  {"dsp.running", "dsp.transport.playing", "dsp.transport.recording",
                   "dsp.transport.position", "dsp.transport.bpm", "dsp.transport.timesig.top",
                   "dsp.transport.timesig.bottom"}},
        NamesCase{"DSPState",
                  [](PluginFixture& f) { f.connections.GetFields().dspState = &f.inputProperty; },
                  {},
                  {"dsp.state"}},
        NamesCase{"CpuMeter",
                  [](PluginFixture& f) { f.connections.GetFields().cpuMeter = &f.meter; },
                  {},
                  {"dsp.load", "dsp.max_load"}},
        NamesCase{"ParameterWithoutItsSwitch",
                  [](PluginFixture& f) { f.SetFamilies(); },
                  {"dsp.input2"},
                  {"dsp.input2"}},
        NamesCase{"NoSwitchWithoutItsParameter",
                  [](PluginFixture& f) { f.SetFamilies(); },
                  {"dsp.input2.paused"},
                  {}},
        NamesCase{"FamiliesWithSwitches",
                  [](PluginFixture& f) { f.SetFamilies(); },
                  {"dsp.input1", "dsp.input1.paused", "dsp.output0", "dsp.output0.paused",
                   "dsp.private_output2", "dsp.input_string0", "dsp.input_string0.paused",
                   "dsp.output_string0", "dsp.input_curve0", "dsp.input_surface0",
                   "dsp.output_property0.paused", "dsp.output_property0", "dsp.input_property0",
                   "dsp.input_property0.rw"},
                  {"dsp.input1", "dsp.input1.paused", "dsp.output0", "dsp.output0.paused",
                   "dsp.private_output2", "dsp.input_string0", "dsp.input_string0.paused",
                   "dsp.output_string0", "dsp.input_curve0", "dsp.input_surface0", "dsp.output_property0",
                   "dsp.output_property0.paused", "dsp.input_property0"}},
        NamesCase{"LastMessageWithoutFilterEntry",
                  [](PluginFixture& f) { f.connections.GetFields().midiController = &f.midi; },
                  {"dsp.sample_rate"},
                  {"midi.last_message"}},
        // The controller has a setting per parameter and one more: the extra
        // setting pairs with no parameter and is left out.
        NamesCase{
            "SettingsLongerThanParameters",
            [](PluginFixture& f)
            {
                f.SetFamilies();
                // Leaves inputs 0 and 1, so the settings at 2 and 3 have no partner. Both
                // "midi.input2.cc" and "midi.input3.cc" are admitted and still must not appear.
                f.inputList.items.pop_back();
                // With no output parameters even the first output setting has no partner, so
                // "midi.output0.cc" stays out.
                f.outputList.items.clear();
                f.connections.GetFields().midiController = &f.midi;
            },
            {"midi.input0.cc", "midi.input1.enabled", "midi.input2.cc", "midi.input3.cc", "midi.output0.cc"},
            {"midi.last_message", "midi.input0.cc", "midi.input1.enabled"}}),
    [](const testing::TestParamInfo<NamesCase>& info) { return info.param.label; });

std::string TextOf(const DataModel::Objects::IConstParamInfo& info, double value)
{
    // Starts as null so that a converter that sets no text yields an empty string. The text comes
    // back as an array that the caller has to free, so it is copied first and then deleted.
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

TEST(PluginExposure, IOConfigurationChoiceAndCountMaxima)
{
    PluginFixture f;
    const DSP::CIOConfiguration configurations[2] = {DSP::CIOConfiguration(2, 2, "Stereo"),
                                                     DSP::CIOConfiguration(1, 2)};
    const DSP::CProcessInfo process(2, configurations, 0);
    f.SetProcessValues(true);
    // Has to follow SetProcessValues, which points the same field at the fixture's own process
    // information.
    f.connections.GetFields().processInfo = &process;
    f.Expose(nullptr);
    const auto* choice = f.FindAs<IConstCaptureParam>("dsp.audio_io_configuration");
    ASSERT_NE(nullptr, choice);
    // The choice runs from -1 to the last index: with two configurations that is -1 for "Auto",
    // then 0 and 1. A configuration with a name shows it before its channel counts, one without a
    // name shows the counts alone.
    EXPECT_EQ(-1.0, choice->GetInfo().GetMin());
    EXPECT_EQ(1.0, choice->GetInfo().GetMax());
    EXPECT_EQ("Auto", TextOf(choice->GetInfo(), -1.0));
    EXPECT_EQ("Stereo (2 in-2 out)", TextOf(choice->GetInfo(), 0.0));
    EXPECT_EQ("1 in-2 out", TextOf(choice->GetInfo(), 1.0));
    EXPECT_EQ(2.0, f.FindAs<IConstCaptureParam>("dsp.connected_inputs_count")->GetInfo().GetMax());

    PluginFixture without;
    without.SetProcessValues(false);
    without.Expose(nullptr);
    for (const char* name : {"dsp.connected_inputs_count", "dsp.connected_outputs_count",
                             "dsp.input_busses_count", "dsp.output_busses_count"})
    {
        // This is the largest signed 32-bit integer, so without process information the counts are
        // in effect unlimited.
        EXPECT_EQ(2147483647.0, without.FindAs<IConstCaptureParam>(name)->GetInfo().GetMax()) << name;
    }
}

TEST(PluginExposure, SourcesWithoutEventsArePolledEveryTick)
{
    PluginFixture f;
    f.connections.GetFields().engineControl = &f.engine;
    f.connections.GetFields().cpuMeter = &f.meter;
    // Polling is switched off here, yet the position and the load must still follow at each tick,
    // since they have no event to announce a change.
    f.Expose(nullptr, false);
    f.transport.position = 4096;
    f.meter.load = 0.75;
    f.timers.Tick();
    EXPECT_EQ(4096.0, f.FindAs<IConstCaptureParam>("dsp.transport.position")->GetValue());
    EXPECT_EQ(0.75, f.FindAs<IConstCaptureParam>("dsp.load")->GetValue());
    f.transport.tempo = 90.0;
    f.timers.Tick();
    // The new tempo of 90 is already in the source, but without its event the tick keeps the 120
    // read earlier.
    EXPECT_EQ(120.0, f.FindAs<IConstCaptureParam>("dsp.transport.bpm")->GetValue())
        << "the tempo has its event, so it is read after the event only";
    // The event marks the tempo as changed; the value is expected after the tick that follows.
    f.transport.tempoChanged.Notify();
    f.timers.Tick();
    EXPECT_EQ(90.0, f.FindAs<IConstCaptureParam>("dsp.transport.bpm")->GetValue());
}

TEST(PluginExposure, TimeSignatureResetsToAValidSignature)
{
    PluginFixture f;
    f.connections.GetFields().engineControl = &f.engine;
    f.Expose(nullptr);
    for (const char* name : {"dsp.transport.timesig.top", "dsp.transport.timesig.bottom"})
    {
        const auto& info = f.FindAs<IConstCaptureParam>(name)->GetInfo();
        // A reset writes the default, so the default has to lie within the range. A default of 0,
        // for example, would give a signature with no beats.
        EXPECT_EQ(4.0, info.GetDefaultValue()) << name;
        EXPECT_LE(info.GetMin(), info.GetDefaultValue()) << name;
    }
}

TEST(PluginExposure, TheSkinReadsButCannotWriteTheEngineState)
{
    PluginFixture f;
    f.connections.GetFields().engineControl = &f.engine;
    f.Expose(nullptr);
    EXPECT_NE(nullptr, f.FindAs<IConstCaptureParam>("dsp.running"));
    // The same name is found through the read-only interface and not through the writable one,
    // which is what keeps a skin from setting it. The transport's playing state is the contrast,
    // as it can be written.
    EXPECT_EQ(nullptr, f.FindAs<ICaptureParam>("dsp.running"));
    EXPECT_NE(nullptr, f.FindAs<ICaptureParam>("dsp.transport.playing"));
}

TEST(PluginExposure, PauseSwitchesFreezeTheirProxyAndNameItForOutputs)
{
    PluginFixture f;
    f.SetFamilies();
    f.Expose(nullptr);
    auto* pause = f.FindAs<ICaptureParam>("dsp.output2.paused");
    ASSERT_NE(nullptr, pause);
    // The switch of an output carries the name of the output itself, while the switch of an input
    // carries its own full name with ".paused".
    EXPECT_STREQ("dsp.output2", pause->GetInfo().GetName());
    EXPECT_STREQ("dsp.input0.paused", f.FindAs<ICaptureParam>("dsp.input0.paused")->GetInfo().GetName());

    const auto* output = f.FindAs<IConstCaptureParam>("dsp.output2");
    f.outputs[2].SetValue(0.5);
    f.timers.Tick();
    EXPECT_EQ(0.5, output->GetValue());
    pause->SetValue(1.0);
    // The source moves on while the proxy is paused, so 0.25 is pending and the tick must leave
    // the shown value at 0.5.
    f.outputs[2].SetValue(0.25);
    f.timers.Tick();
    EXPECT_EQ(0.5, output->GetValue()) << "frozen";
    // Ending the pause does not need a new change in the source: the value missed meanwhile is
    // taken over at the next tick.
    pause->SetValue(0.0);
    f.timers.Tick();
    EXPECT_EQ(0.25, output->GetValue()) << "the pending change arrives at the next tick";
}

struct ListenerCase
{
    const char* label;
    int type;
    // A negative number means that the parameter gets no metadata at all, so the default applies;
    // 0 and 1 are written as the value of the "persistent" item.
    double persistent;
    // The expected calls of the first and the second listener after a single write.
    int a;
    int b;
};

class InputListeners : public testing::TestWithParam<ListenerCase>
{
};

// A skin write of an input reaches the listeners that track the state: none
// for a value kept out of the state, only the first for a momentary one.
TEST_P(InputListeners, FollowPersistenceAndType)
{
    PluginFixture f;
    f.SetFamilies();
    DataModel::Objects::CMTSharedMetadata metadata;
    if (GetParam().persistent >= 0.0)
    {
        // The item's value sits in the default of its description, the fourth argument, and not in
        // the range, which is 0 to 1 in each case.
        metadata.AddConstParamItem(
            "persistent", CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, GetParam().persistent));
        f.inputs[0].GetWritableInfo().SetMetaData(&metadata);
    }
    f.inputs[0].GetWritableInfo().SetType(GetParam().type);
    f.Expose(nullptr);
    // The write goes through the exposed object, as a skin would do it, because the listeners are
    // tied to that path.
    f.FindAs<ICaptureParam>("dsp.input0")->SetValue(1.0);
    EXPECT_EQ(GetParam().a, f.listenerA.count);
    EXPECT_EQ(GetParam().b, f.listenerB.count);
}

// The two persistent rows expect the same counts, which pins down that a parameter without
// metadata is treated as persistent. The momentary row differs in its type alone and reaches the
// first listener but not the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputListeners,
    testing::Values(ListenerCase{"PersistentByDefault", 2, -1.0, 1, 1},
                    ListenerCase{"Persistent", 2, 1.0, 1, 1}, ListenerCase{"NotPersistent", 2, 0.0, 0, 0},
                    ListenerCase{"Momentary", DataModel::Objects::kParamTypeTrigger, -1.0, 1, 0}),
    [](const testing::TestParamInfo<ListenerCase>& info) { return info.param.label; });

TEST(PluginExposure, ReadOnlyPropertyGetsAWritableTwin)
{
    PluginFixture f;
    f.SetFamilies();
    DataModel::Objects::CMTSharedMetadata metadata;
    // Marks the property as read-only through its metadata; this has to be in place before Expose
    // decides which objects to create.
    metadata.AddConstParamItem("read_only", CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 1.0));
    f.inputProperty.GetWritableInfo().SetMetaData(&metadata);
    f.Expose(nullptr);
    EXPECT_NE(nullptr, f.FindAs<DataModel::IConstCaptureCustomProperty>("dsp.input_property0"));
    // Under the plain name the property can be read but not written; writing is possible through
    // the twin with ".rw".
    EXPECT_EQ(nullptr, f.FindAs<DataModel::ICaptureCustomProperty>("dsp.input_property0"));
    EXPECT_NE(nullptr, f.FindAs<DataModel::ICaptureCustomProperty>("dsp.input_property0.rw"));
    EXPECT_NE(nullptr, f.Find("dsp.input_property0.paused"));
    // The pause switch belongs to the plain name, and the twin gets none of its own.
    EXPECT_EQ(nullptr, f.Find("dsp.input_property0.rw.paused"));
}

TEST(PluginExposure, MIDISettingsFollowTheirParameters)
{
    PluginFixture f;
    f.SetFamilies();
    f.connections.GetFields().midiController = &f.midi;
    f.inputs[2].GetWritableInfo().SetUnit("dB");
    f.inputs[2].GetWritableInfo().SetMin(-60.0);
    f.midi.GetInputSettings().GetAt(0)->SetNumber(12);
    f.Expose(nullptr);

    EXPECT_EQ(12.0, f.FindAs<IConstCaptureParam>("midi.input0.cc")->GetValue());
    // The number was set to 12 before, so 65 shows that the default comes from the setting's
    // position and not from its current value.
    EXPECT_EQ(65.0, f.FindAs<IConstCaptureParam>("midi.input0.cc")->GetInfo().GetDefaultValue());
    const auto& minimum = f.FindAs<IConstCaptureParam>("midi.input2.min")->GetInfo();
    // The description of a range value is derived from its parameter: the name with " min" added,
    // and the same unit and lower limit.
    EXPECT_STREQ("In 2 min", minimum.GetName());
    EXPECT_STREQ("dB", minimum.GetUnit());
    EXPECT_EQ(-60.0, minimum.GetMin());
    // A setting accepts one channel value below those of a received message, whose lowest channel
    // is 1.
    EXPECT_EQ(0.0, f.FindAs<IConstCaptureParam>("midi.input0.channel")->GetInfo().GetMin());
    EXPECT_EQ(1.0, f.FindAs<IConstCaptureParam>("midi.last_message.channel")->GetInfo().GetMin());

    f.FindAs<ICaptureParam>("midi.output1.enabled")->SetValue(1.0);
    EXPECT_TRUE(f.midi.GetOutputSettings().GetAt(1)->IsMIDIEnabled());
    // An output setting reaches the output listener and both state listeners once each. The counts
    // are read here, before the writes to an input setting below would add to them.
    EXPECT_EQ(1, f.midiOut.count);
    EXPECT_EQ(0, f.midiIn.count);
    EXPECT_EQ(1, f.listenerA.count);
    EXPECT_EQ(1, f.listenerB.count);

    f.FindAs<ICaptureParam>("midi.input0.channel")->SetValue(5.9);
    // The fraction is cut off and not rounded, so 5.9 gives channel 5.
    EXPECT_EQ(5, f.midi.GetInputSettings().GetAt(0)->GetChannel());
    // A NaN has no integer value to convert to, so the write has to be dropped and the channel
    // from the previous write stays.
    f.FindAs<ICaptureParam>("midi.input0.channel")->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(5, f.midi.GetInputSettings().GetAt(0)->GetChannel()) << "a NaN writes nothing";
}

TEST(PluginExposure, LastMessageValuesFollowTheProxysTicks)
{
    PluginFixture f;
    f.connections.GetFields().midiController = &f.midi;
    f.Expose(nullptr);
    const auto* channel = f.FindAs<IConstCaptureParam>("midi.last_message.channel");
    ASSERT_NE(nullptr, channel);
    CCounter changed;
    // The object is found through its read-only interface, and the cast is needed to reach the
    // event on it.
    const_cast<IConstCaptureParam*>(channel)->GetValueChangedEvent().AddListener(&changed);
    f.midi.SetLastMessage({9, 10, 11});
    // Storing a message notifies nobody by itself; the proxy notices it at the tick and then
    // reports one change.
    EXPECT_EQ(0, changed.count);
    f.timers.Tick();
    EXPECT_EQ(1, changed.count);
    EXPECT_EQ(9.0, channel->GetValue());
    Runtime::IDynamicObject* object = f.Find("midi.last_message");
    ASSERT_NE(nullptr, object);
    // The interface is requested by its type id and cast from an untyped pointer, so the id and
    // the type in the cast have to agree.
    auto* refresh = static_cast<Core::IRefreshTime*>(object->GetInterface(AppEngine::kRefreshTimeTypeId));
    ASSERT_NE(nullptr, refresh);
    refresh->SetRefreshTime(20);
    // The new refresh time must reach the timer behind the proxy; the last call it logged shows it
    // running at 20.
    EXPECT_EQ((TestSupport::CManualTimerProvider::CCall{true, 20}), f.timers.Log().back());
}

TEST(PluginExposure, ClearingTheModelStopsEveryTimer)
{
    PluginFixture f;
    f.SetProcessValues(true);
    f.SetFamilies();
    f.connections.GetFields().engineControl = &f.engine;
    f.connections.GetFields().cpuMeter = &f.meter;
    f.connections.GetFields().midiController = &f.midi;
    // Polling is on and nearly all sources are connected, so that many kinds of timers are
    // running; the bound of 40 guards against a check that passes because there were hardly any.
    f.Expose(nullptr, true);
    EXPECT_GT(f.timers.TimerCount(), 40u);
    f.model.ClearAll();
    EXPECT_EQ(0u, f.timers.TimerCount());
    // The sources outlive the model's objects, so changes to them after the clearing must not
    // reach anything that was attached through the model.
    f.inputs[0].SetValue(3.0);
    f.midi.GetInputSettings().GetAt(0)->SetChannel(3);
    EXPECT_EQ(0, f.listenerA.count);
}
} // namespace
} // namespace Orvik::Audio::Plugin
