/*
 * Checks the actions that connect a hosted plug-in's parameters to skin objects: listing names,
 * showing the selected parameter's value as text, and turning typed text back into a position.
 * CParameterSkin plays the skin: its constructor gives a fake plug-in the CHostedParams and
 * registers the objects the actions look up by name. Create builds an action from attributes
 * through its factory; a test then connects it, changes skin values and checks what the action
 * wrote back. With sync on, such changes take effect at once, otherwise on Execute.
 */
#include "hosting/actions/CListPluginParametersAction.h"
#include "hosting/actions/CPluginParameterStringToValueAction.h"
#include "hosting/actions/CPluginParameterValueToStringAction.h"
#include "hosting/actions/HostedParameters.h"
#include "hosting/tests/TestValues.h"

#include "skin/model/IAppModelConnect.h"

#include "plugin/gui/controller/PluginHostActionFactories.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CParamValueToText.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/coreutilities/CMemMessageLog.h"
#include "foundation/runtime/CDynamicObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvik::Audio::PluginHost::Testing
{
namespace
{
using DataModel::ICaptureParam;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;

// Hosted parameters i = 0, 1, ... named by the test, ranging 0 to 100 (i + 1)
// in "%", shown as whole numbers.
class CHostedParams : public virtual Containers::IVector<ICaptureParam>
{
public:
    explicit CHostedParams(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            auto param = std::make_unique<CCaptureParam>();
            auto& info = param->GetWritableInfo();
            info.SetName(name.c_str());
            info.SetUnit("%");
            // The size is taken before the new parameter is added, hence the + 1: the first ranges
            // to 100 x (0 + 1) = 100, the second to 200. Different ranges show which parameter an
            // action picked.
            info.SetMax(100.0 * static_cast<double>(m_params.size() + 1));
            info.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
            m_params.push_back(std::move(param));
        }
    }
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    // The index goes straight to the vector, so it must lie in 0 to GetCount() - 1.
    const ICaptureParam* GetAt(int index) const override { return m_params[index].get(); }
    ICaptureParam* GetAt(int index) override { return m_params[index].get(); }

private:
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

// The skin objects: "plugin" (a fake plug-in with the given parameters),
// "index" (unclipped), "position" (0 to 1) and "text".
class CParameterSkin : public virtual AppEngine::IAppModelConnect
{
public:
    explicit CParameterSkin(const std::vector<std::string>& names) : params(names)
    {
        CFakePlugin* fake = nullptr;
        const auto value = MakeValue(record, &fake);
        fake->processor.params = &params;
        plugin.SetValue(*value);
        // Without clipping, the tests can put values such as -0.6, 1e300 or not a number into the
        // index and have them reach the actions.
        index.SetClip(false);
        index.GetWritableInfo().SetMax(1e9);
        position.GetWritableInfo().SetMax(1.0);
        Add("plugin", static_cast<DataModel::IConstCaptureCustomProperty*>(&plugin));
        // Offered under both the writable and the constant interface, because a lookup goes by
        // interface id and Add registers just the one it is given.
        Add("index", static_cast<DataModel::ICaptureParam*>(&index))
            .AddView(static_cast<DataModel::IConstCaptureParam*>(&index), false,
                     Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id);
        Add("position", static_cast<DataModel::ICaptureParam*>(&position))
            .AddView(static_cast<DataModel::IConstCaptureParam*>(&position), false,
                     Runtime::TTypeIdentity<DataModel::IConstCaptureParam>::Id);
        Add("text", static_cast<DataModel::ICaptureString*>(&text));
    }

    Runtime::IDynamicObject* FindModelObject(const char* identifier) override
    {
        const auto found = m_objects.find(identifier);
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    void RemovePlugin() { plugin.SetValue(CBuiltInPluginPropertyValue()); }

    // The order of these members matters, as they are destroyed in reverse: plugin has to go
    // before params, whose address the fake holds, and before record, which MakeValue was given.
    CFakeRecord record;
    CHostedParams params;
    DataModel::Objects::CCaptureCustomProperty plugin;
    CCaptureParam index;
    CCaptureParam position;
    CCaptureString text;

private:
    // Registers view under the id of I, which is deduced from the argument. Callers therefore cast
    // to the interface meant; a bare &index would be registered as CCaptureParam. The returned
    // object lets the caller add further views.
    template <class I> Runtime::CDynamicObject& Add(const char* name, I* view)
    {
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddView(view, false, Runtime::TTypeIdentity<I>::Id);
        return *m_objects.emplace(name, std::move(object)).first->second;
    }

    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_objects;
};

template <class Factory>
std::unique_ptr<AppEngine::ICustomAction> Create(const std::map<std::string, std::string>& attributes,
                                                 Core::IMessageLog* log = nullptr)
{
    // Both table and factory end with this function, so an action cannot rely on either after its
    // creation.
    Containers::CNamedAttributes table;
    for (const auto& [name, value] : attributes)
    {
        table.SetAttribute(name.c_str(), value.c_str());
    }
    Factory factory;
    factory.SetMessageLog(log);
    return std::unique_ptr<AppEngine::ICustomAction>(factory.CreateAction(table));
}

std::map<std::string, std::string> TextAttributes(bool sync)
{
    return {{"plugin_property_id", "plugin"},
            {"param_index_param_id", "index"},
            {"param_position_param_id", "position"},
            {"param_value_string_id", "text"},
            {"sync", sync ? "true" : "0"}};
}

TEST(PluginParameterActions, TheHostingOffersItsActionTypesToTheControllers)
{
    std::vector<std::string> names;
    for (const Plugin::CPluginHostActionFactory& entry : Plugin::GetPluginHostActionFactories())
    {
        names.push_back(entry.name);
    }
    for (const char* name :
         {"PluginHost::ListPluginParameters", "PluginHost::PluginParameterPositionToString",
          "PluginHost::PluginParameterStringToPosition"})
    {
        // Exactly one match is asked for, so a type registered twice fails just like a missing
        // one.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
}

TEST(PluginParameterActions, TheIndexIsRoundedHalfAwayFromZeroAndNeverConvertedWhenOutOfRange)
{
    struct SRow
    {
        double value;
        std::optional<int> index;
    };
    // With five parameters, 0 to 4 are valid. -0.4 rounds to 0 and passes, while -0.6 rounds to -1
    // and 4.5 to 5, both outside. The range has to be tested on the double, since converting NaN,
    // an infinity or 1e300 to int is undefined behaviour.
    const double inf = std::numeric_limits<double>::infinity();
    for (const SRow& row : std::vector<SRow>{{2.5, 3},
                                             {2.49, 2},
                                             {-0.4, 0},
                                             {-0.6, std::nullopt},
                                             {4.5, std::nullopt},
                                             {std::nan(""), std::nullopt},
                                             {inf, std::nullopt},
                                             {-inf, std::nullopt},
                                             {1e300, std::nullopt},
                                             {-1e300, std::nullopt}})
    {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(HostedParameterIndex(row.value, 5), row.index);
    }
}

TEST(PluginParameterActions, ListsTheNamesWithSemicolonsAsBlanksAndFollowsThePlugin)
{
    CParameterSkin skin({"a", "b;x", "c"});
    CoreUtilities::CMemMessageLog log;
    const auto action = Create<CListPluginParametersActionFactory>(
        {{"plugin_property_id", "plugin"}, {"params_list_string_id", "text"}, {"sync", "1"}}, &log);
    ASSERT_TRUE(action->Connect(skin));
    // Semicolons separate the names, so the one inside "b;x" has to become a blank or the list
    // would show four names.
    EXPECT_STREQ(skin.text.GetValue(), "a;b x;c");
    skin.RemovePlugin();
    EXPECT_STREQ(skin.text.GetValue(), "");

    // Neither id fits: nothing is registered as "none", and "index" offers no string. Two errors
    // are expected, so the first failure must not end the check of the attributes.
    const auto missing = Create<CListPluginParametersActionFactory>(
        {{"plugin_property_id", "none"}, {"params_list_string_id", "index"}}, &log);
    EXPECT_FALSE(missing->Connect(skin));
    EXPECT_EQ(log.GetCount(Core::IMessageLog::ErrorLevel), 2);
}

TEST(PluginParameterActions, ShowsTheTextOfTheSelectedParameterAtThePosition)
{
    struct SRow
    {
        double index;
        const char* text;
    };
    CParameterSkin skin({"a", "b", "c", "d"});
    const auto action = Create<CPluginParameterValueToStringActionFactory>(TextAttributes(true));
    // Set before Connect, so the text checked next was written by connecting itself: 0.25 of 100
    // for parameter 0.
    skin.position.SetValue(0.25);
    ASSERT_TRUE(action->Connect(skin));
    EXPECT_STREQ(skin.text.GetValue(), "25 %");
    // The position stays at 0.25. Index 2.5 rounds to 3, whose range ends at 400, giving 100;
    // index 1 ends at 200, giving 50. An invalid index clears the text, and the last row shows
    // that a valid one brings it back.
    for (const SRow& row : std::vector<SRow>{
             {2.5, "100 %"}, {-0.4, "25 %"}, {-0.6, ""}, {std::nan(""), ""}, {1e300, ""}, {1.0, "50 %"}})
    {
        SCOPED_TRACE(row.index);
        skin.index.SetValue(row.index);
        EXPECT_STREQ(skin.text.GetValue(), row.text);
    }
    skin.position.SetValue(0.5);
    EXPECT_STREQ(skin.text.GetValue(), "100 %");

    // Position 1.0 would read "200 %" if the action still listened.
    action->Disconnect();
    skin.position.SetValue(1.0);
    EXPECT_STREQ(skin.text.GetValue(), "100 %");
}

TEST(PluginParameterActions, TypedTextSetsThePositionAndAnUnconvertibleTextIsRestoredOnlyWithSync)
{
    {
        CParameterSkin skin({"a", "b"});
        const auto action = Create<CPluginParameterStringToValueActionFactory>(TextAttributes(true));
        ASSERT_TRUE(action->Connect(skin));
        skin.index.SetValue(1.0);
        // Capturing the text captures the position for the same span, so the typed change is one
        // gesture on the position too.
        skin.text.BeginCapture();
        EXPECT_TRUE(skin.position.IsCaptured());
        // Parameter 1 ranges to 200, so 50 becomes position 50 / 200 = 0.25, and the text is
        // rewritten with its unit.
        skin.text.SetValue("50");
        skin.text.EndCapture();
        EXPECT_FALSE(skin.position.IsCaptured());
        EXPECT_DOUBLE_EQ(skin.position.GetValue(), 0.25);
        EXPECT_STREQ(skin.text.GetValue(), "50 %");
        skin.text.SetValue("loud");
        EXPECT_DOUBLE_EQ(skin.position.GetValue(), 0.25);
        EXPECT_STREQ(skin.text.GetValue(), "50 %");
        // Rounds to -1, so no parameter is selected and the typed 10 has nothing to convert it.
        skin.index.SetValue(-0.6);
        skin.text.SetValue("10");
        EXPECT_DOUBLE_EQ(skin.position.GetValue(), 0.25);
    }
    {
        CParameterSkin skin({"a"});
        const auto action = Create<CPluginParameterStringToValueActionFactory>(TextAttributes(false));
        ASSERT_TRUE(action->Connect(skin));
        skin.position.SetValue(0.5);
        skin.text.SetValue("loud");
        action->Execute();
        EXPECT_DOUBLE_EQ(skin.position.GetValue(), 0.5);
        EXPECT_STREQ(skin.text.GetValue(), "loud");
        // Without sync the typed text waits for Execute, which sets 20 / 100 = 0.2 and leaves the
        // text as typed, without a unit.
        skin.text.SetValue("20");
        EXPECT_DOUBLE_EQ(skin.position.GetValue(), 0.5);
        action->Execute();
        EXPECT_DOUBLE_EQ(skin.position.GetValue(), 0.2);
        EXPECT_STREQ(skin.text.GetValue(), "20");
    }
}
} // namespace
} // namespace Orvik::Audio::PluginHost::Testing
