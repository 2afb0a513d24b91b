/*
 * Tests two toggle actions that watch a hosted plug-in's parameters: one writes the touched
 * parameter's indices to the skin, the other adds the parameter to a mapping table. Actions are
 * made by their factories from string attributes, connected to a fake skin that looks objects up
 * by identifier, and switched on or off by Execute. A touch queues a report on the skin's invoker,
 * and the skin's values change when the test drains that queue. A test must therefore connect,
 * execute, touch and drain, in that order, before it reads a result.
 */
#include "hosting/actions/CAssignPluginParametersAction.h"
#include "hosting/actions/CLearnPluginParameterAction.h"
#include "hosting/actions/CParamsMappingTable.h"
#include "hosting/tests/TestValues.h"

#include "skin/model/IAppModelConnect.h"

#include "plugin/gui/controller/PluginHostActionFactories.h"

#include "datamodel/objects/CActionInfo.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/IConstAction.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/CDynamicObject.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
using DataModel::ICaptureParam;
using DataModel::Objects::CCaptureParam;
using MapEntry = CParamsMappingTable::PluginParamIndex;

// n hosted parameters ranging 0 to 1.
class CLearnableParams : public virtual Containers::IVector<ICaptureParam>
{
public:
    explicit CLearnableParams(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Parameters are held by pointer, so their addresses stay the same while the vector
            // grows and they can be handed out as interfaces.
            m_params.push_back(std::make_unique<CCaptureParam>());
            m_params.back()->GetWritableInfo().SetMax(1.0);
        }
    }
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    const ICaptureParam* GetAt(int index) const override { return m_params[index].get(); }
    ICaptureParam* GetAt(int index) override { return m_params[index].get(); }
    CCaptureParam& operator[](int index) { return *m_params[index]; }

    // A value change outside a gesture, as automation makes it.
    void Touch(int index) { m_params[index]->SetValue(m_params[index]->GetValue() > 0.5 ? 0.25 : 0.75); }

private:
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

// A skin action that counts its runs.
class CCountedSkinAction : public virtual DataModel::Objects::IConstAction
{
public:
    void Execute() override { ++runs; }
    bool IsEnabled() const override { return true; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_event; }
    bool IsExecuting() const override { return false; }
    Core::IEventProvider& GetExecutingChangedEvent() override { return m_event; }
    const DataModel::Objects::IConstActionInfo& GetInfo() const override { return m_info; }

    int runs = 0;

private:
    Core::CEventProvider m_event;
    DataModel::Objects::CActionInfo m_info;
};

// A fake plug-in with its parameters, held by a built-in plug-in value.
struct CLearnablePlugin
{
    // MakeValue hands back the fake through the pointer, which lets the parameters be attached
    // before the skin or an action sees the plug-in.
    explicit CLearnablePlugin(int count) : params(count)
    {
        CFakePlugin* fake = nullptr;
        value = MakeValue(record, &fake);
        fake->processor.params = &params;
    }
    // The record and the parameters are declared before the value and so are destroyed after it.
    // They also stay usable when a test resets the value early to see whether the fake is deleted.
    CFakeRecord record;
    CLearnableParams params;
    std::unique_ptr<CBuiltInPluginPropertyValue> value;
};

// The skin: the plug-in property under the given identifier, "plugin_index",
// "param_index", "status" (0 to 2), "map" (a mapping table of two lists, one
// entry in list 0), the two capture actions, and a queued GUI invoker.
class CLearningSkin : public virtual AppEngine::IAppModelConnect
{
public:
    explicit CLearningSkin(const std::string& pluginId = "dsp.input_property3")
    {
        plugin.SetValue(*hosted.value);
        status.GetWritableInfo().SetMin(0.0);
        status.GetWritableInfo().SetMax(2.0);
        for (CCaptureParam* index : {&pluginIndex, &paramIndex})
        {
            // Clipping is turned off and the range widened before -1 is set, so that -1 can stand
            // for an index not yet reported.
            index->SetClip(false);
            index->GetWritableInfo().SetMin(-1e9);
            index->GetWritableInfo().SetMax(1e9);
            index->SetValue(-1.0);
        }
        // The entry in list 0 is there to show that assigning to another list leaves existing
        // entries alone.
        CParamsMappingTable table(2);
        table[0].Add(7, 1);
        map.SetValue(table);
        // The casts choose the interface under which an object is registered. A lookup that finds
        // the identifier but needs another interface fails with the wrong type error, so the casts
        // are part of what the connect test checks.
        Add(pluginId.c_str(), static_cast<DataModel::IConstCaptureCustomProperty*>(&plugin));
        Add("plugin_index", static_cast<ICaptureParam*>(&pluginIndex));
        Add("param_index", static_cast<ICaptureParam*>(&paramIndex));
        Add("status", static_cast<ICaptureParam*>(&status));
        Add("map", static_cast<DataModel::ICaptureCustomProperty*>(&map));
        Add("gui.BeginCapture", static_cast<DataModel::Objects::IConstAction*>(&begin));
        Add("gui.EndCapture", static_cast<DataModel::Objects::IConstAction*>(&end));
    }

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        const auto found = m_objects.find(identifier);
        // An unknown identifier gives null, which the actions report as an object that does not
        // exist.
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return &invoker; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    // Reads the property's present value, which must hold a mapping table. Call it again after a
    // drain, because an assignment may have put a new table in place of the one returned.
    const CParamsMappingTable& Table() const
    {
        return *static_cast<const CParamsMappingTable*>(
            map.GetValue().GetInterface(Runtime::TTypeIdentity<CParamsMappingTable>::Id));
    }

    TestSupport::CQueueThreadInvoker invoker;
    CLearnablePlugin hosted{4};
    DataModel::Objects::CCaptureCustomProperty plugin;
    CCaptureParam pluginIndex;
    CCaptureParam paramIndex;
    CCaptureParam status;
    DataModel::Objects::CCaptureCustomProperty map;
    CCountedSkinAction begin;
    CCountedSkinAction end;

private:
    // The interface type is deduced from the pointer, so a caller must cast to the interface
    // wanted. The view points at a member of the skin and is not copied.
    template <class I> void Add(const char* name, I* view)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, Runtime::TTypeIdentity<I>::Id);
        m_objects.emplace(name, std::move(object));
    }

    // Declared last and so destroyed first: the registered views go before the members they point
    // to.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

// The errors logged, in order.
class CLearnErrorLog : public Core::IMessageLog
{
public:
    void Log(int level, const char* text, unsigned) override
    {
        // Other levels are ignored, so comparing the whole list also proves that no further error
        // was logged.
        if (level == ErrorLevel)
        {
            errors.emplace_back(text);
        }
    }
    std::vector<std::string> errors;
};

// Returns null when the factory refuses the attributes. The table and the factory are gone by the
// time the action is used, but errors from Connect still reach the log, so the log must outlive
// the action.
template <class Factory>
std::unique_ptr<AppEngine::ICustomAction> MakeLearning(const std::map<std::string, std::string>& attributes,
                                                       Core::IMessageLog* log = nullptr)
{
    Containers::CNamedAttributes table;
    for (const auto& [name, value] : attributes)
    {
        table.SetAttribute(name.c_str(), value.c_str());
    }
    Factory factory;
    factory.SetMessageLog(log);
    return std::unique_ptr<AppEngine::ICustomAction>(factory.CreateAction(table));
}

// The default identifier ends in 3, which becomes the plug-in index that the tests expect in
// reports.
std::map<std::string, std::string> LearnAttributes(const std::string& pluginId = "dsp.input_property3")
{
    return {{"plugin_property_id", pluginId},
            {"plugin_index_param_id", "plugin_index"},
            {"param_index_param_id", "param_index"},
            {"learning_status_param_id", "status"}};
}

// The index is passed as text because its parsing is under test. There is no attribute for the
// plug-in index, so it has to come from the trailing digit of the property identifier.
std::map<std::string, std::string> AssignAttributes(const std::string& mappedIndex)
{
    return {{"mapped_parameter_index", mappedIndex},
            {"plugin_property_id", "dsp.input_property3"},
            {"param_mapping_property_id", "map"},
            {"learning_status_param_id", "status"}};
}

TEST(ParameterLearningActions, TheHostingOffersBothToggleTypesToTheControllers)
{
    std::vector<std::string> names;
    for (const Plugin::CPluginHostActionFactory& entry : Plugin::GetPluginHostActionFactories())
    {
        names.push_back(entry.name);
    }
    for (const char* name : {"PluginHost::TogglePluginParamLearn", "PluginHost::TogglePluginParamsAssign"})
    {
        // Exactly one entry per name: a missing type and one registered twice both fail.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
}

// The whole text must be a number from 0 to 4095: 4095 is accepted and 4096 refused, and trailing
// letters, an exponent or a value too large for an int are refused as well. The word true is
// accepted too. A refusal gives a null action and one error.
TEST(ParameterLearningActions, AnAssignActionNeedsAMappedIndexWithinTheTablesListLimit)
{
    struct SRow
    {
        const char* text;
        bool created;
    };
    for (const SRow& row : std::vector<SRow>{{"-1", false},
                                             {"abc", false},
                                             {"2x", false},
                                             {"", false},
                                             {"1e3", false},
                                             {"99999999999", false},
                                             {"4096", false},
                                             {"4095", true},
                                             {"0", true},
                                             {"true", true}})
    {
        SCOPED_TRACE(row.text);
        CLearnErrorLog log;
        const auto action =
            MakeLearning<CAssignPluginParametersActionFactory>(AssignAttributes(row.text), &log);
        EXPECT_EQ(action != nullptr, row.created);
        EXPECT_EQ(log.errors, row.created ? std::vector<std::string>{}
                                          : std::vector<std::string>{
                                                "cannot create action: mapped_parameter_index attribute "
                                                "should be a valid positive integer value"});
    }
}

TEST(ParameterLearningActions, ConnectReportsEachMissingObject)
{
    CLearningSkin skin;
    CLearnErrorLog log;
    // Both actions connect to the same skin and share one log, which must still be empty before
    // the failing cases start.
    EXPECT_TRUE(MakeLearning<CLearnPluginParameterActionFactory>(LearnAttributes(), &log)->Connect(skin));
    EXPECT_TRUE(
        MakeLearning<CAssignPluginParametersActionFactory>(AssignAttributes("1"), &log)->Connect(skin));
    EXPECT_TRUE(log.errors.empty());

    auto learn = LearnAttributes();
    learn["param_index_param_id"] = "none";
    EXPECT_FALSE(MakeLearning<CLearnPluginParameterActionFactory>(learn, &log)->Connect(skin));
    auto assign = AssignAttributes("1");
    // This identifier exists but is registered as a parameter, not as a property, so it brings out
    // the second kind of error.
    assign["param_mapping_property_id"] = "param_index";
    EXPECT_FALSE(MakeLearning<CAssignPluginParametersActionFactory>(assign, &log)->Connect(skin));
    EXPECT_EQ(log.errors,
              (std::vector<std::string>{"none: Unknown identifier (object does not exist).",
                                        "param_index: Unknown object identifier (wrong object type)."}));
}

// The attribute wins over the identifier: property3 with attribute 5 reports 5. Without it the
// digits after the property name are used, with or without a space before them. A digit in another
// kind of identifier, as in x2, or a number that is too large gives no index.
TEST(ParameterLearningActions, TheMappingIndexComesFromTheAttributeOrThePropertyIdentifier)
{
    struct SRow
    {
        const char* propertyId;
        const char* attribute;
        double reported; // the plug-in index written; -1 when nothing is learnt
    };
    for (const SRow& row : std::vector<SRow>{{"dsp.input_property12", nullptr, 12.0},
                                             {"dsp.input_property 7", nullptr, 7.0},
                                             {"dsp.input_property3", "5", 5.0},
                                             {"dsp.input_property3", "true", 1.0},
                                             {"plugin", nullptr, -1.0},
                                             {"x2", nullptr, -1.0},
                                             {"dsp.input_property99999999999", nullptr, -1.0}})
    {
        SCOPED_TRACE(row.propertyId);
        CLearningSkin skin(row.propertyId);
        auto attributes = LearnAttributes(row.propertyId);
        if (row.attribute != nullptr)
        {
            attributes["plugin_param_mapping_index"] = row.attribute;
        }
        const auto action = MakeLearning<CLearnPluginParameterActionFactory>(attributes);
        ASSERT_TRUE(action->Connect(skin));
        action->Execute();
        skin.hosted.params.Touch(2);
        skin.invoker.Drain();
        // With no usable index the action still connects and shows status 2, but a touch leaves
        // both indices at -1.
        EXPECT_EQ(skin.pluginIndex.GetValue(), row.reported);
        EXPECT_EQ(skin.paramIndex.GetValue(), row.reported == -1.0 ? -1.0 : 2.0);
        EXPECT_EQ(skin.status.GetValue(), 2.0);
    }
}

// Switching on sets the status to 2 and switching off sets it to 0. Touches before and after that
// period must leave the skin as it was.
TEST(ParameterLearningActions, LearningReportsEveryTouchInOneCaptureUntilToggledOff)
{
    CLearningSkin skin;
    const auto action = MakeLearning<CLearnPluginParameterActionFactory>(LearnAttributes());
    ASSERT_TRUE(action->Connect(skin));
    // The action is connected but not yet switched on, so this touch must not be reported.
    skin.hosted.params.Touch(1);
    skin.invoker.Drain();
    EXPECT_EQ(skin.paramIndex.GetValue(), -1.0);

    action->Execute();
    EXPECT_EQ(skin.status.GetValue(), 2.0);
    // A gesture on parameter 1 with a change of parameter 2 inside it. The end of the gesture
    // comes last, so 1 is the final index although its value never changed.
    skin.hosted.params[1].BeginCapture();
    skin.hosted.params.Touch(2);
    skin.hosted.params[1].EndCapture();
    EXPECT_EQ(skin.paramIndex.GetValue(), -1.0) << "reports are posted to the GUI thread";
    EXPECT_EQ(skin.invoker.Drain(), 3);
    EXPECT_EQ(skin.paramIndex.GetValue(), 1.0) << "the last touched parameter wins";
    EXPECT_EQ(skin.pluginIndex.GetValue(), 3.0);
    // Begin and end run once for each of the three reports, so a gesture in the plug-in is not
    // turned into one long capture in the skin.
    EXPECT_EQ(skin.begin.runs, 3);
    EXPECT_EQ(skin.end.runs, 3);

    action->Execute();
    EXPECT_EQ(skin.status.GetValue(), 0.0);
    skin.hosted.params.Touch(0);
    skin.invoker.Drain();
    // The index keeps its last reported value after switching off; it is not set back to -1.
    EXPECT_EQ(skin.paramIndex.GetValue(), 1.0);
    EXPECT_EQ(skin.begin.runs, 3);
}

TEST(ParameterLearningActions, LearnersFollowANewPluginAndLetTheOldOneGo)
{
    // Declared before the skin, so this plug-in's record and parameters outlive the property that
    // later holds its value.
    CLearnablePlugin other(2);
    CLearningSkin skin;
    const auto action = MakeLearning<CLearnPluginParameterActionFactory>(LearnAttributes());
    ASSERT_TRUE(action->Connect(skin));
    action->Execute();
    // The action is on at this point and has to move its listening to the new plug-in by itself,
    // without a new Connect or Execute.
    skin.plugin.SetValue(*other.value);
    skin.hosted.value.reset();
    skin.invoker.Drain();
    // The fake is deleted only when nothing holds it any more. The property and the test have let
    // go, so a count of 1 shows that the action has too.
    EXPECT_EQ(skin.hosted.record.deleted, 1) << "the old plug-in's item is released";

    // The old parameters still exist after their plug-in is deleted, so this touch is valid and
    // must go unheard. The one run below belongs to the other plug-in.
    skin.hosted.params.Touch(3);
    other.params.Touch(1);
    skin.invoker.Drain();
    EXPECT_EQ(skin.paramIndex.GetValue(), 1.0);
    EXPECT_EQ(skin.begin.runs, 1);

    // Switched off while the second plug-in is still in the property. The index must stay at 1,
    // and the plug-in must be deletable once the property and the test release it.
    action->Execute();
    other.params.Touch(0);
    skin.plugin.SetValue(CBuiltInPluginPropertyValue());
    other.value.reset();
    skin.invoker.Drain();
    EXPECT_EQ(skin.paramIndex.GetValue(), 1.0);
    EXPECT_EQ(other.record.deleted, 1) << "toggling off releases the plug-in's item";
}

// A parameter is skipped only when it is marked as a macro and the plug-in property is marked as
// the built-in one. With self_plugin at 0 the same macro parameter is learnt as index 0.
TEST(ParameterLearningActions, MacroParametersOfTheBuiltInPluginAreNotLearnt)
{
    for (const double self : {0.0, 1.0})
    {
        SCOPED_TRACE(self);
        CLearningSkin skin;
        DataModel::Testing::CFakeMetadata plugin;
        plugin.SetParam("self_plugin", self);
        skin.plugin.GetWritableInfo().SetMetaData(&plugin);
        DataModel::Testing::CFakeMetadata macro;
        macro.SetParam("is_macro", 1.0);
        skin.hosted.params[0].GetWritableInfo().SetMetaData(&macro);
        const auto action = MakeLearning<CLearnPluginParameterActionFactory>(LearnAttributes());
        ASSERT_TRUE(action->Connect(skin));
        action->Execute();
        skin.hosted.params.Touch(0);
        skin.invoker.Drain();
        EXPECT_EQ(skin.paramIndex.GetValue(), self != 0.0 ? -1.0 : 0.0);
        // Parameter 1 carries no macro mark and is learnt in both cases, which shows that the
        // filter works on parameters and not on the whole plug-in.
        skin.hosted.params.Touch(1);
        skin.invoker.Drain();
        EXPECT_EQ(skin.paramIndex.GetValue(), 1.0);
    }
}

// The table starts with two lists and the action targets list 5, so it has to grow to six while
// the lists in between stay empty.
TEST(ParameterLearningActions, AssigningAddsEachTouchedParameterOnceToItsListGrowingTheTable)
{
    CLearningSkin skin;
    const auto action = MakeLearning<CAssignPluginParametersActionFactory>(AssignAttributes("5"));
    ASSERT_TRUE(action->Connect(skin));
    action->Execute();
    for (const int touched : {2, 0, 2})
    {
        skin.hosted.params.Touch(touched);
        skin.invoker.Drain();
    }
    // Taken after the last drain, so it shows the table as left by all three touches.
    const CParamsMappingTable& table = skin.Table();
    ASSERT_EQ(table.GetCount(), 6);
    ASSERT_EQ(table[0].GetCount(), 1);
    EXPECT_TRUE(table[0][0] == MapEntry(7, 1));
    for (int list = 1; list < 5; ++list)
    {
        EXPECT_TRUE(table[list].IsEmpty()) << list;
    }
    ASSERT_EQ(table[5].GetCount(), 2);
    // Entries stand in the order of their first touch, 2 then 0, and the repeated touch of 2 adds
    // nothing. The leading 3 is the plug-in index from the property identifier.
    EXPECT_TRUE(table[5][0] == MapEntry(3, 2, 0.0, 1.0));
    EXPECT_TRUE(table[5][1] == MapEntry(3, 0, 0.0, 1.0));
    // The third touch opened and closed a capture too, even though it added no entry.
    EXPECT_EQ(skin.begin.runs, 3);
    EXPECT_EQ(skin.end.runs, 3);
    EXPECT_FALSE(skin.map.IsCaptured());
}

// Reports already in the queue must do nothing once the action has been switched off, disconnected
// or deleted. In the deleted case this also means that a queued call must not reach into the
// destroyed action.
TEST(ParameterLearningActions, QueuedReportsOfLearnersThatAreGoneDoNothing)
{
    struct SRow
    {
        const char* name;
        // Takes the owning pointer by reference, so that a row can destroy the action as well as
        // call it.
        void (*stop)(std::unique_ptr<AppEngine::ICustomAction>&);
    };
    for (const SRow& row :
         std::vector<SRow>{
             {"toggled off", [](std::unique_ptr<AppEngine::ICustomAction>& action) { action->Execute(); }},
             {"disconnected",
              [](std::unique_ptr<AppEngine::ICustomAction>& action) { action->Disconnect(); }},
             {"deleted", [](std::unique_ptr<AppEngine::ICustomAction>& action) { action.reset(); }}})
    {
        SCOPED_TRACE(row.name);
        CLearningSkin skin;
        auto action = MakeLearning<CAssignPluginParametersActionFactory>(AssignAttributes("0"));
        ASSERT_TRUE(action->Connect(skin));
        action->Execute();
        skin.hosted.params.Touch(1);
        skin.hosted.params.Touch(2);
        row.stop(action);
        skin.invoker.Drain();
        // The one entry is the skin's own in list 0. Either queued touch, if carried out, would
        // have added a second.
        EXPECT_EQ(skin.Table()[0].GetCount(), 1);
        EXPECT_EQ(skin.begin.runs, 0);
    }
}

// Changes made on another thread are queued there but carried out by the thread that drains, here
// the test's own.
TEST(ParameterLearningActions, TouchesFromThePluginsThreadAreReportedOnTheGuiThread)
{
    CLearningSkin skin;
    const auto action = MakeLearning<CLearnPluginParameterActionFactory>(LearnAttributes());
    ASSERT_TRUE(action->Connect(skin));
    action->Execute();
    std::thread plugin(
        [&skin]
        {
            for (int i = 0; i < 100; ++i)
            {
                skin.hosted.params.Touch(i % 4);
            }
        });
    // Joined before draining, so all reports are queued and the skin's values are read with no
    // other thread running.
    plugin.join();
    // One report per touch and none merged. The last touch has i = 99, and 99 % 4 is 3, which is
    // the index left in the skin.
    EXPECT_EQ(skin.invoker.Drain(), 100);
    EXPECT_EQ(skin.paramIndex.GetValue(), 3.0);
    EXPECT_EQ(skin.begin.runs, 100);
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
