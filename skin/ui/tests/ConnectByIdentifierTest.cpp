/*
 * Checks how elements are bound to model objects by identifier, using a custom BOUND tag whose
 * widget carries a parameter control, an action control and a parameter viewer config. Loading a
 * skin makes the widgets and records them in document order, and the tests then compare what each
 * control holds with what the objects dictionary returns for the same id. Wrong ids are checked
 * through the failed load and its log message. A separate test covers the text form of numbers.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "skin/ui/Vocabularies.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/tests/CFakeAppScriptEngine.h"
#include "skin/widgets/controls/CActionControl.h"
#include "skin/widgets/controls/CParamControl.h"
#include "skin/widgets/controls/CParamViewerConfig.h"

#include <limits>

namespace Orvik::AppEngine::Testing
{
namespace
{
// A light widget with the three kinds of bindings an element makes.
class CBoundWidget : public GUI::Testing::CTestLightWidget
{
public:
    // An element without an id gives a null attribute value, which becomes an empty name here.
    explicit CBoundWidget(const char* id) : CTestLightWidget(id != nullptr ? id : "") {}

    DataModel::Controls::CParamControl param;
    DataModel::Controls::CActionControl action;
    DataModel::Controls::CParamViewerConfig config;
};
} // namespace

class ConnectByIdentifierTest : public SkinUIFactoryTest
{
protected:
    // The base's SetUp has to run first, as the handler is taken from the factory. The tag gets
    // two callbacks: one makes the widget and its bindings, the other reports the ids the element
    // refers to, which decides what gets published.
    void SetUp() override
    {
        SkinUIFactoryTest::SetUp();
        CSkinUIElementsHandler& handler = factory->GetElementsHandler();
        handler.AddCustomTag(
            "BOUND",
            [this](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
            {
                h.OpenElementContext(attributes, false);
                auto* widget = new CBoundWidget(attributes.GetValue("id"));
                // Plain pointers, good only while the loaded skin keeps its widgets. The tests
                // that read them load once and do not clear the model.
                widgets.push_back(widget);
                if (attributes.GetValue("param_id") != nullptr)
                    h.ConnectControl<DataModel::Controls::IParamCapture>("param_id", widget->param,
                                                                         attributes, nullptr);
                if (attributes.GetValue("action") != nullptr || attributes.GetValue("action_id") != nullptr)
                    h.ConnectControl<DataModel::Objects::IConstAction>("action_id", widget->action,
                                                                       attributes, nullptr);
                if (attributes.GetValue("x_param_info_id") != nullptr)
                    h.ConnectParamInfo(widget->config, attributes, "x_");
                const bool exposed = h.ExposeControlValue(widget->param, attributes, nullptr);
                // AddLightWidget stands on the left of the && so that the widget is handed over
                // even when exposing its value failed.
                return h.AddLightWidget(widget, attributes, true, true) && exposed;
            },
            [](CSkinUIElementsHandler& h, Containers::INamedAttributes& attributes)
            {
                // An id left out here would not count as referenced: without param_id, knob1.value
                // would not be published for the element that binds to it.
                for (const char* name : {"param_id", "action", "action_id", "x_param_info_id"})
                    h.GetModelFactory().ReferenceAttributeId(attributes, name);
                return true;
            });
    }

    std::vector<CBoundWidget*> widgets;
    CFakeAppScriptEngineFactory engines;
};

TEST_F(ConnectByIdentifierTest, ControlsDeclaredBeforeTheirObjectsBindAtLinkTime)
{
    // Both controls come before the PARAM they name, so they can't be bound while their own
    // elements are read.
    ASSERT_TRUE(Load("<SKIN><BOUND id='k1' param_id='gain'/><BOUND id='k2' param_id='gain'/>"
                     "<PARAM id='gain' max='10'/></SKIN>"));
    ASSERT_EQ(widgets.size(), 2U);
    EXPECT_NE(widgets[0]->param.GetParam(), nullptr);
    EXPECT_EQ(widgets[0]->param.GetParam(), widgets[1]->param.GetParam());
    // Disconnecting clears the bindings but leaves the widgets in place, so the control can still
    // be asked for its parameter.
    host.data.Disconnect();
    EXPECT_EQ(widgets[0]->param.GetParam(), nullptr);
}

TEST_F(ConnectByIdentifierTest, UnknownOrWrongIdentifiersFailTheBuildWithTheirMessage)
{
    struct Row
    {
        const char* element;
        const char* message;
    };
    // The id title exists as a STRING, so the rows naming it fail on the object's type, each with
    // the wording of its kind of binding. Only gain2 names nothing at all.
    const Row rows[] = {
        {"<BOUND param_id='gain2'/>", "gain2: Unknown identifier (object does not exist)."},
        {"<BOUND param_id='title'/>", "title: Unknown parameter identifier (wrong object type)."},
        {"<BOUND action='title'/>", "title: Unknown action identifier (wrong object type)."},
        {"<BOUND x_param_info_id='title'/>", "title: Unknown parameter info identifier (wrong object type)."},
    };
    for (const Row& row : rows)
    {
        host.data.Clear();
        // A message left from the row before could otherwise satisfy this row's check.
        log.entries.clear();
        EXPECT_FALSE(Load(std::string("<SKIN><STRING id='title'/>") + row.element + "</SKIN>"))
            << row.element;
        EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, row.message)) << row.element;
    }
}

TEST_F(ConnectByIdentifierTest, ActionWinsOverActionIdAndParamInfoTakesTheDescriptionOnly)
{
    // Set before the load, because both actions in the skin are of type Script.
    factory->GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
    const bool loaded = Load("<SKIN><BOUND id='b' action='a' action_id='b'/><BOUND action_id='b'/>"
                             "<BOUND x_param_info_id='g'/><ACTION id='a' type='Script' script=''/>"
                             "<ACTION id='b' type='Script' script=''/><PARAM id='g' max='4'/></SKIN>");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(widgets.size(), 3U);
    const auto* dictionary = host.data.GetModel().GetObjectsDictionary();
    // The first element has action='a' as well as action_id='b' and gets a; the second, with
    // action_id alone, gets b.
    EXPECT_EQ(widgets[0]->action.GetAction(), dictionary->GetAction("a", false));
    EXPECT_EQ(widgets[1]->action.GetAction(), dictionary->GetAction("b", false));
    EXPECT_EQ(widgets[2]->config.GetParamInfo(), dictionary->GetParamInfo("g", false));
    // Only the config was connected, so the element has the description of g but no parameter it
    // could change.
    EXPECT_EQ(widgets[2]->param.GetParam(), nullptr);
}

TEST_F(ConnectByIdentifierTest, ControlValueIsPublishedOnlyWhenReferenced)
{
    // The last element refers to knob1.value, which is enough to publish it although it comes
    // after knob1. Nothing refers to knob2.value, so the dictionary doesn't have it.
    ASSERT_TRUE(
        Load("<SKIN><PARAM id='gain'/><BOUND id='knob1' param_id='gain'/><BOUND id='knob2' param_id='gain'/>"
             "<BOUND param_id='knob1.value'/></SKIN>"));
    const auto* dictionary = host.data.GetModel().GetObjectsDictionary();
    DataModel::ICaptureParam* value = dictionary->GetParam("knob1.value", false);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(value->GetInfo().GetMax(), 1.0);
    EXPECT_EQ(dictionary->Find("knob2.value"), nullptr);
}

TEST(FormatNumberTest, GeneralAndFixedNotationInTheClassicLocale)
{
    struct Row
    {
        double value;
        bool fixed;
        const char* text;
    };
    // General notation keeps up to 20 significant digits and drops trailing zeros, so 2.0 gives
    // "2" while 0.1 shows the digits of the nearest double. An exponent of 21 is past those 20
    // digits and gives the e form. Fixed notation always writes 20 decimals, and negative zero
    // keeps its sign.
    const Row rows[] = {
        {1.5, false, "1.5"},
        {2.0, false, "2"},
        {2.0, true, "2.00000000000000000000"},
        {0.1, false, "0.10000000000000000555"},
        {-1.0e21, false, "-1e+21"},
        {1.0e-7, true, "0.00000010000000000000"},
        {-0.0, false, "-0"},
        {std::numeric_limits<double>::infinity(), false, "inf"},
        {-std::numeric_limits<double>::infinity(), true, "-inf"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(FormatNumber(row.value, row.fixed), row.text) << row.text;
    }
    // The longest fixed text there is: every integer digit and 20 decimals.
    const std::string longest = FormatNumber(-std::numeric_limits<double>::max(), true);
    // The sign, 309 integer digits, the point and 20 decimals make 331 characters.
    EXPECT_EQ(longest.size(), 1u + 309u + 1u + 20u);
    EXPECT_EQ(longest.substr(0, 8), "-1797693");
    // The last 21 characters are the point and the decimals, all zero because the largest double
    // is a whole number.
    EXPECT_EQ(longest.substr(longest.size() - 21), ".00000000000000000000");
}
} // namespace Orvik::AppEngine::Testing
