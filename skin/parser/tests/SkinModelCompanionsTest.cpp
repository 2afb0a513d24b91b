/*
 * Registers parameters, strings, curves, surfaces, actions and groups in a skin model and checks
 * the companion entries that appear beside them, such as "gain.min" or "gain.ResetValue". A
 * listener on the objects dictionary records added names, so the tests can compare both the set
 * and the order, with or without an exposure filter. Further tests read and write through the
 * companions, looking them up by name, and compare the outcome with the registered object. Several
 * of them change the object, disable or clear the model, or remove entries before the first read,
 * because companions built on demand must behave like ones built at registration.
 */
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/tests/ModelStateTestSupport.h"
#include "skin/parser/tests/SkinModelTestSupport.h"
#include "skin/parser/tests/SkinParserTestSupport.h"

#include "datamodel/CObjectsGroup.h"
#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TextUtilities.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
using DataModel::ICaptureParam;
using DataModel::ICaptureString;
using DataModel::IConstCaptureParam;
using DataModel::IConstCaptureString;
using DataModel::Objects::CAction;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using Names = std::vector<std::string>;

// A model parameter named "Gain" from 0 to 10, default 3, unit "Hz".
CCaptureParam* NewGain()
{
    // The minimum is left as constructed, and the tests below rely on it being 0.
    auto* gain = new CCaptureParam();
    DataModel::Objects::CParamInfo& info = gain->GetWritableInfo();
    info.SetMax(10.0);
    info.SetDefaultValue(3.0);
    info.SetName("Gain");
    info.SetUnit("Hz");
    // The value equals the default, so a test of the reset has to move the value away first to see
    // any effect.
    gain->SetValue(3.0);
    return gain;
}

// A model whose objects dictionary reports every name added, in order.
class SkinModelCompanionsTest : public testing::Test
{
protected:
    SkinModelCompanionsTest() : model(&timers, &invoker, nullptr, &log)
    {
        model.GetObjectsDictionary()->GetAddedEventProvider().AddListener(&recorder);
    }
    // The recorder is declared after the model and so is destroyed before it. Removing it here
    // keeps the dictionary from holding a listener that no longer exists while the model is torn
    // down.
    ~SkinModelCompanionsTest() override
    {
        model.GetObjectsDictionary()->GetAddedEventProvider().RemoveAllOf(&recorder);
    }

    // A missing entry fails the test but still returns -1, so the remaining checks run instead of
    // crashing on a null pointer.
    double Value(const char* name) const
    {
        const IConstCaptureParam* param = model.GetObjectsDictionary()->GetConstParam(name, false);
        EXPECT_NE(param, nullptr) << name;
        return param != nullptr ? param->GetValue() : -1.0;
    }

    // A missing entry and a null text both come back as an empty string, but only the missing
    // entry is reported as a failure.
    std::string Text(const char* name) const
    {
        const IConstCaptureString* string = model.GetObjectsDictionary()->GetConstString(name, false);
        EXPECT_NE(string, nullptr) << name;
        return string != nullptr && string->GetValue() != nullptr ? string->GetValue() : "";
    }

    // The name must be registered, as the lookup result is used directly. The returned character
    // array belongs to the caller, hence the unique_ptr to an array, which releases it after the
    // copy into the string.
    std::string AsText(const char* name) const
    {
        const IConstCaptureParam* param = model.GetObjectsDictionary()->GetConstParam(name, false);
        std::unique_ptr<char[]> text(param->GetValueAsText());
        return text.get();
    }

    // The name must be registered. The reference points into the parameter's own description, so
    // it shows later changes and must not be used after the parameter is gone.
    const DataModel::Objects::IConstParamInfo& Info(const char* name) const
    {
        return model.GetObjectsDictionary()->GetConstParam(name, false)->GetInfo();
    }

    // The name is copied into a string, so the record stays valid after the entry is removed.
    void OnAdded(Runtime::IConstDynamicObjectsDictionary::Entry& entry) { added.emplace_back(entry.name); }

    // The model receives pointers to the timers, the invoker and the log, so these are declared
    // before it: they are then built first and destroyed last.
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    Testing::CRecordingLog log;
    CSkinModel model;
    Names added;
    Core::TArgCommand<SkinModelCompanionsTest, Runtime::IConstDynamicObjectsDictionary::Entry&> recorder{
        this, &SkinModelCompanionsTest::OnAdded};
};

// Each name followed by its own ".value_changed".
Names WithEvents(const std::string& name, std::initializer_list<const char*> suffixes)
{
    Names names;
    for (const char* suffix : suffixes)
    {
        // For "gain" and ".min" this adds "gain.min" and then "gain.min.value_changed", the order
        // in which the model is expected to add them.
        names.push_back(name + suffix);
        names.push_back(name + suffix + ".value_changed");
    }
    return names;
}

// Order and duplicates are preserved, since the result is compared with the recorded names as one
// exact sequence.
Names Concat(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Lists what describes a numeric parameter, 19 names in all. The ".info" entry has no change
// event, while ".text_value" is a string in its own right and so brings its own length, default
// and capturing companions.
Names ParamDescription(const std::string& n)
{
    return Concat({{n + ".info"},
                   WithEvents(n, {".default", ".min", ".max", ".unit", ".name"}),
                   {n + ".text_value", n + ".text_value.value_changed"},
                   WithEvents(n + ".text_value", {".length", ".default", ".capturing"})});
}

// Actions carry no ".value_changed" entry, which is why this list does not go through WithEvents.
Names Actions(const std::string& n)
{
    return {n + ".BeginCapture", n + ".EndCapture", n + ".ResetValue"};
}

struct KindCase
{
    // Becomes part of the test's name, so it must be unique within the suite and use only
    // characters that GoogleTest accepts there.
    const char* label;
    // Performs one registration and returns its result. It is a function because each kind needs
    // its own overload, and the object must be created anew for the model of the running test.
    std::function<bool(CSkinModel&)> registration;
    Names expected;
};

class SkinModelCompanionKinds : public SkinModelCompanionsTest, public testing::WithParamInterface<KindCase>
{
};

// The null filter passed by each case lets every companion through, so the comparison covers the
// complete list. The empty log shows that no two companions of one object compete for the same
// name.
TEST_P(SkinModelCompanionKinds, AreRegisteredInTheirOrder)
{
    EXPECT_TRUE(GetParam().registration(model));
    EXPECT_EQ(added, GetParam().expected);
    EXPECT_TRUE(log.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkinModelCompanionKinds,
    testing::Values(
        KindCase{"ReadOnlyParameter",
                 [](CSkinModel& m) {
                     // The cast selects the overload for read-only parameters. Compared with the
                     // writable cases below, the capture and reset actions are missing, and the
                     // object's own change event still comes last.
                     return m.RegisterObject("gain", static_cast<IConstCaptureParam*>(NewGain()), nullptr, 1);
                 },
                 Concat({{"gain"},
                         ParamDescription("gain"),
                         WithEvents("gain", {".capturing"}),
                         {"gain.value_changed"}})},
        KindCase{"WritableParameter",
                 [](CSkinModel& m)
                 { return m.RegisterObject("gain", static_cast<ICaptureParam*>(NewGain()), nullptr, 1); },
                 Concat({{"gain"},
                         ParamDescription("gain"),
                         WithEvents("gain", {".capturing"}),
                         Actions("gain"),
                         {"gain.value_changed"}})},
        KindCase{"ModelParameter",
                 [](CSkinModel& m) { return m.RegisterObject("gain", NewGain(), nullptr, 1); },
                 Concat({{"gain"},
                         ParamDescription("gain"),
                         WithEvents("gain", {".capturing"}),
                         Actions("gain"),
                         {"gain.value_changed"}})},
        KindCase{"String",
                 [](CSkinModel& m) {
                     // A string has neither a range nor a unit, so it only gets length, default
                     // and capturing before its actions.
                     return m.RegisterObject("title", static_cast<ICaptureString*>(new CCaptureString("x")),
                                             nullptr, 1);
                 },
                 Concat({{"title"},
                         WithEvents("title", {".length", ".default", ".capturing"}),
                         Actions("title"),
                         {"title.value_changed"}})},
        KindCase{"ReadOnlyCurve",
                 [](CSkinModel& m)
                 {
                     // The axis descriptions are single entries without change events, and the
                     // const interface again means that no actions are made.
                     return m.RegisterObject(
                         "eq",
                         static_cast<DataModel::IConstCaptureCurve*>(new DataModel::Objects::CCaptureCurve()),
                         nullptr, 1);
                 },
                 Concat({{"eq", "eq.x_info", "eq.y_info"},
                         WithEvents("eq", {".capturing"}),
                         {"eq.value_changed"}})},
        KindCase{"Surface",
                 [](CSkinModel& m)
                 {
                     // A surface adds a third axis to what a curve has, and the writable interface
                     // brings the actions.
                     return m.RegisterObject(
                         "map",
                         static_cast<DataModel::ICaptureSurface*>(new DataModel::Objects::CCaptureSurface()),
                         nullptr, 1);
                 },
                 Concat({{"map", "map.x_info", "map.y_info", "map.z_info"},
                         WithEvents("map", {".capturing"}),
                         Actions("map"),
                         {"map.value_changed"}})},
        KindCase{"Action",
                 [](CSkinModel& m)
                 {
                     // An action has no value, so the list ends without "save.value_changed"; its
                     // running state and its name are what can change.
                     return m.RegisterObject(
                         "save", static_cast<DataModel::Objects::IConstAction*>(new CAction(nullptr, false)),
                         nullptr, 1);
                 },
                 Concat({{"save"}, WithEvents("save", {".running", ".name"})})},
        KindCase{
            "Group",
            [](CSkinModel& m)
            {
                // Groups are entered through RegisterWrapper instead of RegisterObject. They have
                // no description entries but do get capturing and the three actions, which apply
                // to the group as a whole.
                return m.RegisterWrapper(
                    "bank", static_cast<DataModel::IObjectsGroup*>(new DataModel::CObjectsGroup()), nullptr,
                    1);
            },
            Concat({{"bank"}, WithEvents("bank", {".capturing"}), Actions("bank"), {"bank.value_changed"}})}),
    [](const testing::TestParamInfo<KindCase>& info) { return info.param.label; });

// A filter built with false lets through just the names exposed on it. The change events are names
// of their own: admitting "gain.min" does not bring in "gain.min.value_changed".
TEST_F(SkinModelCompanionsTest, FilterAdmittingTwoNamesMakesExactlyThose)
{
    CSkinModelExposure ids(false);
    ids.ExposeObject("gain");
    ids.ExposeObject("gain.min");
    EXPECT_TRUE(model.RegisterObject("gain", static_cast<ICaptureParam*>(NewGain()), &ids, 1));
    EXPECT_EQ(added, (Names{"gain", "gain.min"}));
}

// Here the filter leaves out "gain" itself. Registration still succeeds, and "gain.min" can only
// be read afterwards if the parameter behind it is kept alive without an entry of its own.
TEST_F(SkinModelCompanionsTest, CompanionOfAnUnenteredObjectIsMadeAndTheObjectStillOwned)
{
    CSkinModelExposure ids(false);
    ids.ExposeObject("gain.min");
    EXPECT_TRUE(model.RegisterObject("gain", static_cast<ICaptureParam*>(NewGain()), &ids, 1));
    EXPECT_EQ(added, (Names{"gain.min"}));
    EXPECT_EQ(Value("gain.min"), 0.0);
}

// The second registration has no filter, so its companions would be free to appear. That none is
// added, and that the log holds one message instead of one per companion, shows that a taken main
// name ends the registration before companions are tried.
TEST_F(SkinModelCompanionsTest, TakenNameGivesOneMessageAndNoCompanion)
{
    CSkinModelExposure ids(true);
    ids.ExposeObject("gain.min");
    CCaptureParam* first = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", first, &ids, 1));
    added.clear();
    EXPECT_FALSE(model.RegisterObject("gain", NewGain(), nullptr, 1));
    EXPECT_TRUE(added.empty());
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "'gain' : this object identifier already exists, use another identifier.");
    // The name still leads to the first parameter; the failed registration did not replace it.
    EXPECT_EQ(model.GetObjectsDictionary()->GetParam("gain", false), first);
}

// A companion's ".value_changed" entry is kept by the model: a taken name
// costs one message and keeps the object there, a removed entry leaves the
// others and the model's own clearing intact (ASan).
TEST_F(SkinModelCompanionsTest, ChangeEventNamesTakenOrRemovedLeaveTheRestIntact)
{
    // This provider takes the name before the parameter arrives, so the clash hits one companion's
    // event and not the parameter's own name.
    Core::CEventProvider other;
    ASSERT_TRUE(model.RegisterEventProvider("gain.min.value_changed", &other, nullptr, false));
    CCaptureParam* gain = NewGain();
    model.RegisterObject("gain", gain, nullptr, 1);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text,
              "'gain.min.value_changed' : this object identifier already exists, use another identifier.");
    EXPECT_EQ(model.GetObjectsDictionary()->GetEventProvider("gain.min.value_changed", false), &other);
    // Removes one event entry from the middle of the description's companions, to check below that
    // a neighbour still reports changes.
    model.RemoveObject("gain.max.value_changed");
    EXPECT_EQ(model.GetObjectsDictionary()->Find("gain.max.value_changed"), nullptr);
    {
        // The block ends the counter's life before ClearAll, because the counter was built on an
        // event that the model keeps.
        Testing::CEventCounter defaultChanged(
            *model.GetObjectsDictionary()->GetEventProvider("gain.default.value_changed", false));
        gain->GetWritableInfo().SetDefaultValue(4.0);
        EXPECT_EQ(defaultChanged.Count(), 1);
    }
    model.ClearAll();
    EXPECT_EQ(model.GetObjectsDictionary()->Find("gain.default.value_changed"), nullptr);
}

// With a read-only registration the companions cannot be written, so their ranges follow the
// description: "gain.max" reads 10 and has minimum, maximum and default 10 as well, while
// "gain.default" reads 3 within 0 to 10. Titles join the parameter's name and a suffix, and the
// unit is passed on.
TEST_F(SkinModelCompanionsTest, ReadOnlyParameterPublishesItsRangeAndDefault)
{
    ASSERT_TRUE(model.RegisterObject("gain", static_cast<IConstCaptureParam*>(NewGain()), nullptr, 1));
    struct Row
    {
        const char* name;
        double value, min, max, defaultValue;
        const char* title;
    };
    for (const Row& row :
         {Row{"gain.min", 0, 0, 0, 0, "Gain Min"}, Row{"gain.max", 10, 10, 10, 10, "Gain Max"},
          Row{"gain.default", 3, 0, 10, 3, "Gain Default"}})
    {
        EXPECT_EQ(Value(row.name), row.value) << row.name;
        EXPECT_EQ(Info(row.name).GetMin(), row.min) << row.name;
        EXPECT_EQ(Info(row.name).GetMax(), row.max) << row.name;
        EXPECT_EQ(Info(row.name).GetDefaultValue(), row.defaultValue) << row.name;
        EXPECT_STREQ(Info(row.name).GetName(), row.title);
        EXPECT_STREQ(Info(row.name).GetUnit(), "Hz") << row.name;
    }
    EXPECT_EQ(Text("gain.unit"), "Hz");
    EXPECT_EQ(Text("gain.name"), "Gain");
    // The non-const lookup returns null for a read-only entry, which is how the tests tell the two
    // kinds apart.
    EXPECT_EQ(model.GetObjectsDictionary()->GetParam("gain.min", false), nullptr) << "read-only";
}

TEST_F(SkinModelCompanionsTest, ModelParameterCompanionsWriteItsDescription)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    // The counter listens to the maximum although the minimum is what gets written. One change of
    // the description is announced to its other companions too, even if their own value stays the
    // same.
    Testing::CEventCounter maxChanged(
        *model.GetObjectsDictionary()->GetEventProvider("gain.max.value_changed", false));
    model.GetObjectsDictionary()->GetParam("gain.min", false)->SetValue(2.0);
    EXPECT_EQ(gain->GetInfo().GetMin(), 2.0);
    EXPECT_EQ(Value("gain.min"), 2.0);
    EXPECT_EQ(maxChanged.Count(), 1) << "every companion of the description hears the change";
    // Writable companions get these very wide limits in place of the parameter's range, so that a
    // bound can be moved past its present value, as the minimum was from 0 to 2.
    for (const char* name : {"gain.default", "gain.min", "gain.max"})
    {
        EXPECT_EQ(Info(name).GetMin(), -1.7976931348623157e308) << name;
        EXPECT_EQ(Info(name).GetMax(), 1.7976931348623157e308) << name;
    }
    // The companion now reads 2, yet its default is still the 0 found at registration: defaults of
    // companions are a snapshot, values are live.
    EXPECT_EQ(Info("gain.min").GetDefaultValue(), 0.0) << "the minimum at exposure time";

    model.GetObjectsDictionary()->GetString("gain.name", false)->SetValue("Level");
    EXPECT_STREQ(gain->GetInfo().GetName(), "Level");
    EXPECT_STREQ(Info("gain.default").GetName(), "Gain Default") << "companion names stay";
}

// The text does not contain the unit, so a new rendering gives the same characters as before. To
// make it visible, the test overwrites the text with "stale" first and expects the old text back
// after the unit changes.
TEST_F(SkinModelCompanionsTest, WrittenUnitRendersTheTextValueAgain)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    // The link from the value to its text only follows while the model is enabled.
    model.SetEnabled(true);
    const std::string rendered = Text("gain.text_value");
    // The public lookup offers this string as read-only, so the cast to the concrete class is the
    // way to plant a wrong text.
    auto* text =
        dynamic_cast<CCaptureString*>(model.GetObjectsDictionary()->GetConstString("gain.text_value", false));
    ASSERT_NE(text, nullptr);
    text->SetValue("stale");
    model.GetObjectsDictionary()->GetString("gain.unit", false)->SetValue("dB");
    EXPECT_STREQ(gain->GetInfo().GetUnit(), "dB");
    EXPECT_EQ(Text("gain.text_value"), rendered) << "rendered again on the description's change";

    gain->SetValue(7.0);
    EXPECT_NE(Text("gain.text_value").find('7'), std::string::npos) << Text("gain.text_value");
    EXPECT_EQ(model.GetObjectsDictionary()->GetString("gain.text_value", false), nullptr) << "read-only";
}

// The text is rendered on first demand; these cases show it as it would have
// been rendered at registration.
TEST_F(SkinModelCompanionsTest, TextValueFirstReadShowsTheValueAtRegistrationWhilePaused)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    gain->SetValue(7.0);
    EXPECT_EQ(Text("gain.text_value"), "3.00") << "the link is paused while the model is disabled";
    EXPECT_EQ(Value("gain.text_value.length"), 4.0);
    model.SetEnabled(true);
    EXPECT_EQ(Text("gain.text_value"), "7.00");
}

TEST_F(SkinModelCompanionsTest, TextValueFirstChangeNotifiesOnlyWhenTheTextChanges)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    model.SetEnabled(true);
    Testing::CEventCounter changed(
        *model.GetObjectsDictionary()->GetEventProvider("gain.text_value.value_changed", false));
    Testing::CEventCounter lengthChanged(
        *model.GetObjectsDictionary()->GetEventProvider("gain.text_value.length.value_changed", false));
    // With two decimals 3.001 still renders as "3.00", so no event may fire. This needs the
    // registration text as the basis for comparison, although nothing has read the text so far.
    gain->SetValue(3.001);
    EXPECT_EQ(changed.Count(), 0) << "the same text as at registration";
    EXPECT_EQ(lengthChanged.Count(), 0);
    gain->SetValue(5.0);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(Text("gain.text_value"), "5.00");
}

// A new converter takes effect even though the model was never enabled, unlike a change of the
// value, which waits. The value 3 picks the fourth item of the list, "d".
TEST_F(SkinModelCompanionsTest, TextValueFirstChangeByANewConverterNotifies)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    Testing::CEventCounter changed(
        *model.GetObjectsDictionary()->GetEventProvider("gain.text_value.value_changed", false));
    gain->GetWritableInfo().SetValueToText(new DataModel::Objects::CEnumToText("a;b;c;d", 0), true);
    EXPECT_EQ(changed.Count(), 1) << "rendered at once, also while the model is disabled";
    EXPECT_EQ(Text("gain.text_value"), "d");
}

// Clear cuts the link but leaves the entry in the dictionary, where ClearAll would remove it. As
// nothing has read the text by then, it must be rendered when the link is cut at the latest, or
// the later converter would show through as "d".
TEST_F(SkinModelCompanionsTest, TextValueIsRenderedWhenItsLinkLetsGo)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    model.Clear();
    gain->GetWritableInfo().SetValueToText(new DataModel::Objects::CEnumToText("a;b;c;d", 0), true);
    EXPECT_EQ(Text("gain.text_value"), "3.00") << "the text of the disconnected link, not a new one";
}

TEST_F(SkinModelCompanionsTest, StringLengthCountsBytes)
{
    // These two bytes form one character in UTF-8, so a length of 2 shows that bytes are counted.
    auto* title = new CCaptureString("\xC3\xA9");
    ASSERT_TRUE(model.RegisterObject("title", static_cast<ICaptureString*>(title), nullptr, 1));
    EXPECT_EQ(Value("title.length"), 2.0);
    Testing::CEventCounter changed(
        *model.GetObjectsDictionary()->GetEventProvider("title.length.value_changed", false));
    title->SetValue("");
    EXPECT_EQ(Value("title.length"), 0.0);
    EXPECT_EQ(changed.Count(), 1);
    // The string was given no name, so the title is just the suffix with its leading space.
    EXPECT_STREQ(Info("title.length").GetName(), " Length");
}

// A string's ".length" and ".default" are built on first demand: read first
// after the string and its description changed, they read the string as it
// is now, describe it as it was at registration, and their events counted
// every change from the start.
TEST_F(SkinModelCompanionsTest, StringCompanionsBuiltLateDescribeTheStringAtRegistration)
{
    auto* title = new CCaptureString("ab");
    title->GetWritableInfo().SetName("Title");
    title->GetWritableInfo().SetDefaultValue("x");
    ASSERT_TRUE(model.RegisterObject("title", static_cast<ICaptureString*>(title), nullptr, 1));
    // Only the events are looked up before the changes. The length and default companions
    // themselves are first asked for after all three, which is what makes them late.
    Testing::CEventCounter lengthChanged(
        *model.GetObjectsDictionary()->GetEventProvider("title.length.value_changed", false));
    Testing::CEventCounter defaultChanged(
        *model.GetObjectsDictionary()->GetEventProvider("title.default.value_changed", false));
    title->SetValue("abcd");
    title->GetWritableInfo().SetDefaultValue("yz");
    title->GetWritableInfo().SetName("Renamed");
    EXPECT_EQ(Value("title.length"), 4.0);
    EXPECT_STREQ(Info("title.length").GetName(), "Title Length");
    EXPECT_EQ(Text("title.default"), "yz");
    const DataModel::Objects::IConstStringInfo& defaultInfo =
        model.GetObjectsDictionary()->GetConstString("title.default", false)->GetInfo();
    EXPECT_STREQ(defaultInfo.GetName(), "Title Default");
    // The text of the companion is the current default "yz", while its own default remains the "x"
    // that was set at registration.
    EXPECT_STREQ(defaultInfo.GetDefaultValue(), "x");
    // Only the new value touches the length. The default's event fires twice, for the new default
    // and for the new name, because it follows the whole description and not just the default
    // text.
    EXPECT_EQ(lengthChanged.Count(), 1);
    EXPECT_EQ(defaultChanged.Count(), 2);
}

TEST_F(SkinModelCompanionsTest, RunningReadsTheActionsExecution)
{
    std::vector<std::string> seen;
    // The function is filled in after the action exists, because it captures names by reference
    // and reads the model while it runs. It has to be set before Execute, as calling an empty one
    // would throw.
    struct CProbe : Core::ICommand
    {
        std::function<void()> run;
        void Execute() override { run(); }
    };
    auto* probe = new CProbe;
    auto* save = new CAction(probe, true);
    save->GetActionInfo().SetName("Save");
    // Runs inside the action, which is the only moment when the state reads "running"; before
    // Execute it reads "stopped".
    probe->run = [&] { seen.push_back(AsText("save.running")); };
    ASSERT_TRUE(
        model.RegisterObject("save", static_cast<DataModel::Objects::IConstAction*>(save), nullptr, 1));
    EXPECT_STREQ(Info("save.running").GetName(), "Save Running");
    EXPECT_EQ(AsText("save.running"), "stopped");
    save->Execute();
    EXPECT_EQ(seen, (std::vector<std::string>{"running"}));
    EXPECT_EQ(Text("save.name"), "Save");
    EXPECT_EQ(model.GetObjectsDictionary()->Find("save.value_changed"), nullptr);
}

// The gesture is driven through the registered actions, not through the parameter. The companion's
// title starts with the identifier "gain", where the description's companions use the parameter's
// name "Gain".
TEST_F(SkinModelCompanionsTest, CapturingFollowsTheGesture)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    EXPECT_STREQ(Info("gain.capturing").GetName(), "gain Capturing");
    Testing::CEventCounter changed(
        *model.GetObjectsDictionary()->GetEventProvider("gain.capturing.value_changed", false));
    model.GetObjectsDictionary()->GetAction("gain.BeginCapture", false)->Execute();
    EXPECT_EQ(Value("gain.capturing"), 1.0);
    model.GetObjectsDictionary()->GetAction("gain.EndCapture", false)->Execute();
    EXPECT_EQ(Value("gain.capturing"), 0.0);
    EXPECT_EQ(changed.Count(), 2);
}

// The ".capturing" parameter is built on first demand: read first in the
// middle of a gesture, after the model is disabled, or once its entry left
// the dictionary, it shows the gesture as one built at registration would,
// and its event counted every change from the start.
TEST_F(SkinModelCompanionsTest, CapturingBuiltLateShowsTheGestureInProgress)
{
    struct Case
    {
        const char* label;
        bool disable;
        bool removeEntry;
    };
    const Case cases[] = {
        {"read first during the gesture", false, false},
        {"model disabled", true, false},
        {"entry removed after taking the parameter", false, true},
    };
    for (const Case& c : cases)
    {
        // Each case needs its own model, since the name "gain" can be registered only once in one.
        // The timers and the invoker are shared from the fixture, which outlives these local
        // models.
        CSkinModel local(&timers, &invoker, nullptr, nullptr);
        CCaptureParam* gain = NewGain();
        ASSERT_TRUE(local.RegisterObject("gain", gain, nullptr, 1));
        local.SetEnabled(true);
        Testing::CEventCounter changed(
            *local.GetObjectsDictionary()->GetEventProvider("gain.capturing.value_changed", false));
        // The gesture starts before the capturing parameter is first asked for, so the first
        // change happens while only its event is in use.
        gain->BeginCapture();
        // The disabled case switches the model off in the middle of the gesture; for the others
        // the call leaves it enabled.
        local.SetEnabled(!c.disable);
        const IConstCaptureParam* capturing =
            local.GetObjectsDictionary()->GetConstParam("gain.capturing", false);
        ASSERT_NE(capturing, nullptr) << c.label;
        // The pointer is taken before the entry is removed. It stays usable afterwards because the
        // parameter does not live in its dictionary entry.
        if (c.removeEntry)
        {
            local.RemoveObject("gain.capturing");
            EXPECT_EQ(local.GetObjectsDictionary()->Find("gain.capturing"), nullptr);
        }
        EXPECT_EQ(capturing->GetValue(), 1.0) << c.label;
        EXPECT_STREQ(capturing->GetInfo().GetName(), "gain Capturing") << c.label;
        EXPECT_EQ(capturing->GetInfo().GetMax(), 1.0) << c.label;
        gain->EndCapture();
        EXPECT_EQ(capturing->GetValue(), 0.0) << c.label;
        // One change for the start and one for the end, in the disabled case too: capturing is not
        // paused with the model the way the text value is.
        EXPECT_EQ(changed.Count(), 2) << c.label;
    }
}

// An item of the metadata appears under "gain.meta." and is treated as a parameter of its own,
// with companions one level deeper. The filter names just four entries to keep the expected list
// short, and they arrive in registration order.
TEST_F(SkinModelCompanionsTest, MetadataEntriesGetTheCompanionsOfTheirKind)
{
    CCaptureParam* gain = NewGain();
    DataModel::Objects::CMTSharedMetadata metadata;
    metadata.AddParamItem("smoothing", DataModel::Objects::CParamInfo(2, 0.0, 1.0, 0.5, "Smoothing"));
    gain->GetWritableInfo().SetMetaData(&metadata);
    CSkinModelExposure ids(false);
    ids.ExposeObject("gain");
    ids.ExposeObject("gain.meta.smoothing");
    ids.ExposeObject("gain.meta.smoothing.default");
    ids.ExposeObject("gain.meta.smoothing.ResetValue");
    ASSERT_TRUE(model.RegisterObject("gain", gain, &ids, 1));
    EXPECT_EQ(added, (Names{"gain", "gain.meta.smoothing", "gain.meta.smoothing.default",
                            "gain.meta.smoothing.ResetValue"}));
    ICaptureParam* smoothing = model.GetObjectsDictionary()->GetParam("gain.meta.smoothing", false);
    ASSERT_NE(smoothing, nullptr);
    // Moves the item away from its default of 0.5, so that the reset has something to undo.
    smoothing->SetValue(0.9);
    model.GetObjectsDictionary()->GetAction("gain.meta.smoothing.ResetValue", false)->Execute();
    EXPECT_EQ(smoothing->GetValue(), 0.5);
}

TEST_F(SkinModelCompanionsTest, ResetSetsTheDefaultWithoutAGesture)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    gain->SetValue(9.0);
    Testing::CEventCounter begins(gain->GetBeginCaptureEvent());
    Testing::CEventCounter ends(gain->GetEndCaptureEvent());
    model.GetObjectsDictionary()->GetAction("gain.ResetValue", false)->Execute();
    EXPECT_EQ(gain->GetValue(), 3.0);
    // Counts cannot be negative, so a sum of 0 means that neither a begin nor an end of a capture
    // was announced.
    EXPECT_EQ(begins.Count() + ends.Count(), 0);
    EXPECT_STREQ(
        model.GetObjectsDictionary()->GetAction("gain.ResetValue", false)->GetInfo().GetDescription(),
        "Reset To Default Value");
}

// The gesture and reset actions are built on first demand: first asked for
// after the parameter changed, they run on it as ones built at registration
// would, named as those, and outlive the removal of their entries.
TEST_F(SkinModelCompanionsTest, ActionsBuiltLateRunOnTheParameterAfterTheirEntryLeft)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    gain->SetValue(9.0);
    // The order matters: the lookup comes first, as after the removal the name finds nothing. The
    // returned pointer is used long after its entry has gone.
    const auto take = [&](const char* name)
    {
        DataModel::Objects::IConstAction* action = model.GetObjectsDictionary()->GetAction(name, false);
        EXPECT_NE(action, nullptr) << name;
        model.RemoveObject(name);
        EXPECT_EQ(model.GetObjectsDictionary()->Find(name), nullptr) << name;
        return action;
    };
    DataModel::Objects::IConstAction* begin = take("gain.BeginCapture");
    DataModel::Objects::IConstAction* end = take("gain.EndCapture");
    DataModel::Objects::IConstAction* reset = take("gain.ResetValue");
    EXPECT_STREQ(begin->GetInfo().GetName(), "Begin Capture");
    EXPECT_STREQ(end->GetInfo().GetName(), "End Capture");
    EXPECT_STREQ(reset->GetInfo().GetName(), "Reset");
    EXPECT_TRUE(begin->IsEnabled());
    begin->Execute();
    EXPECT_TRUE(gain->IsCaptured());
    // The reset runs while the gesture is open. It sets the value from 9 back to 3 and leaves the
    // capture for the end action to close.
    reset->Execute();
    EXPECT_EQ(gain->GetValue(), 3.0);
    end->Execute();
    EXPECT_FALSE(gain->IsCaptured());
}

// The description companions handed out stay with the model, not with their
// entries: after their entries left they still read and write the parameter's
// description until the model is cleared.
TEST_F(SkinModelCompanionsTest, DescriptionCompanionsOutliveTheRemovalOfTheirEntries)
{
    CCaptureParam* gain = NewGain();
    ASSERT_TRUE(model.RegisterObject("gain", gain, nullptr, 1));
    // Looks the parameter up while its entry exists, then removes the entry and hands back the
    // pointer. It uses the writable lookup, so it also shows that these companions can be written.
    const auto take = [&](const char* name)
    {
        DataModel::ICaptureParam* param = model.GetObjectsDictionary()->GetParam(name, false);
        EXPECT_NE(param, nullptr) << name;
        model.RemoveObject(name);
        EXPECT_EQ(model.GetObjectsDictionary()->Find(name), nullptr) << name;
        return param;
    };
    DataModel::ICaptureParam* max = take("gain.max");
    DataModel::ICaptureParam* defaultValue = take("gain.default");
    // The unit is a string and needs another lookup than the numeric companions, so the same steps
    // are written out here.
    DataModel::ICaptureString* unit = model.GetObjectsDictionary()->GetString("gain.unit", false);
    ASSERT_NE(unit, nullptr);
    model.RemoveObject("gain.unit");
    max->SetValue(20.0);
    defaultValue->SetValue(4.0);
    unit->SetValue("dB");
    EXPECT_EQ(gain->GetInfo().GetMax(), 20.0);
    EXPECT_EQ(gain->GetInfo().GetDefaultValue(), 4.0);
    EXPECT_STREQ(gain->GetInfo().GetUnit(), "dB");
    // Titles are unaffected by the writes, and the unit companion reads back the text that it
    // passed to the description.
    EXPECT_STREQ(max->GetInfo().GetName(), "Gain Max");
    EXPECT_STREQ(unit->GetValue(), "dB");
}

// The name "gain.ResetValue" is first given to an ordinary parameter, whose own companions are
// cleared from the record. Registering "gain" then returns false because one companion failed, yet
// the others are made: one message is logged, and the earlier parameter keeps its name.
TEST_F(SkinModelCompanionsTest, TakenResetNameFailsOnlyThatCompanion)
{
    ASSERT_TRUE(model.RegisterObject("gain.ResetValue", static_cast<ICaptureParam*>(NewGain()), nullptr, 1));
    added.clear();
    CSkinModelExposure ids(false);
    for (const char* name : {"gain", "gain.value_changed", "gain.ResetValue", "gain.BeginCapture"})
    {
        ids.ExposeObject(name);
    }
    EXPECT_FALSE(model.RegisterObject("gain", static_cast<ICaptureParam*>(NewGain()), &ids, 1));
    // The order is that of registration, not that of the filter, and "gain.EndCapture" is absent
    // because the filter does not name it.
    EXPECT_EQ(added, (Names{"gain", "gain.BeginCapture", "gain.value_changed"}));
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_NE(model.GetObjectsDictionary()->GetParam("gain.ResetValue", false), nullptr);
}

struct GroupResetCase
{
    const char* label;
    // True puts the outer group into itself; false closes the loop through the inner group.
    bool direct;
};

class SkinModelGroupReset : public SkinModelCompanionsTest, public testing::WithParamInterface<GroupResetCase>
{
};

// A reset that simply walked into each member would go round for ever here: outer to outer, or
// outer to inner and back. Execute has to return and still reach the nested parameter.
TEST_P(SkinModelGroupReset, ResetsEveryMemberOnceAndEndsOnCycles)
{
    auto* outer = new DataModel::CObjectsGroup();
    auto* inner = new DataModel::CObjectsGroup();
    CCaptureParam* gain = NewGain();
    CCaptureParam* fixed = NewGain();
    CCaptureParam* nested = NewGain();
    CSkinModelExposure ids(false);
    // Of all the companions only "outer.ResetValue" is admitted, so the reset must reach the
    // members without their having reset actions of their own.
    for (const char* name : {"outer", "inner", "gain", "fixed", "nested", "save", "outer.ResetValue"})
    {
        ids.ExposeObject(name);
    }
    ASSERT_TRUE(model.RegisterObject("gain", static_cast<ICaptureParam*>(gain), &ids, 1));
    // The same class as the others, but registered through the read-only interface. That
    // registration, not the object, is what makes the group skip it.
    ASSERT_TRUE(model.RegisterObject("fixed", static_cast<IConstCaptureParam*>(fixed), &ids, 1));
    ASSERT_TRUE(model.RegisterObject("nested", static_cast<ICaptureParam*>(nested), &ids, 1));
    ASSERT_TRUE(model.RegisterObject(
        "save", static_cast<DataModel::Objects::IConstAction*>(new CAction(nullptr, false)), &ids, 1));
    ASSERT_TRUE(model.RegisterWrapper("outer", static_cast<DataModel::IObjectsGroup*>(outer), &ids, 1));
    ASSERT_TRUE(model.RegisterWrapper("inner", static_cast<DataModel::IObjectsGroup*>(inner), &ids, 1));
    // Groups take the dynamic object under which the dictionary holds a member, so everything has
    // to be registered before the groups are filled.
    const auto find = [&](const char* name) { return model.GetObjectsDictionary()->Find(name); };
    outer->AddObject("gain", find("gain"));
    outer->AddObject("fixed", find("fixed"));
    // An action has no value to reset, so the group must pass over it.
    outer->AddObject("save", find("save"));
    outer->AddObject("inner", find("inner"));
    inner->AddObject("nested", find("nested"));
    if (GetParam().direct)
    {
        outer->AddObject("self", find("outer"));
    }
    else
    {
        inner->AddObject("back", find("outer"));
    }
    // 8 lies within the range of 0 to 10 and differs from the default 3, so a reset member and an
    // untouched one can be told apart.
    gain->SetValue(8.0);
    fixed->SetValue(8.0);
    nested->SetValue(8.0);
    model.GetObjectsDictionary()->GetAction("outer.ResetValue", false)->Execute();
    EXPECT_EQ(gain->GetValue(), 3.0);
    EXPECT_EQ(nested->GetValue(), 3.0);
    EXPECT_EQ(fixed->GetValue(), 8.0) << "a read-only member is left alone";
    // The groups still contain each other at this point, so clearing the model has to come to an
    // end on the cycle as well.
    model.Clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinModelGroupReset,
                         testing::Values(GroupResetCase{"ContainingItself", true},
                                         GroupResetCase{"ThroughAnotherGroup", false}),
                         [](const testing::TestParamInfo<GroupResetCase>& info) { return info.param.label; });
} // namespace
} // namespace Orvik::AppEngine
