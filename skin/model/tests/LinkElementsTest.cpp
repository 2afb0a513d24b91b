/*
 * Loads small MODEL texts with link and connection elements, writes to a source object and reads
 * the target back. LoadLinks puts a shared set of parameters and strings in front of the elements
 * under test and loads them without a pre-parse; the few tests that depend on the pre-parse or on
 * element order call Load themselves. Targets are read directly after the write, so the links are
 * expected to act within SetValue; the animated link alone gets a timer tick first. Failing loads
 * are judged by the exact text and number of log messages, and some of them go on to show that the
 * link still works.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "math/CConstantFunction.h"
#include "math/FunctionsLibrary.h"
#include "math/TFunction.h"

#include <cmath>

namespace Orvik::AppEngine::Testing
{
namespace
{
class LinkElementsTest : public SkinModelFactoryTest
{
protected:
    // Loads the elements inside a MODEL after parameters a, b, c (range 0 to
    // 100) and strings s, t; everything is referenced.
    bool LoadLinks(const std::string& elements)
    {
        // The false turns the pre-parse off, so every declared object is built even when nothing
        // refers to it. That is why tests can look up companions such as lk.mode or lk.enabled
        // without listing them in REQUIRED_OBJECTS.
        return Load("<MODEL>" + std::string(kObjects) + elements + "</MODEL>", false);
    }
    // Dereferences the result of Param at once, so the id must name a parameter that was built.
    double Value(const char* id) const { return Param(id)->GetValue(); }

    // The parameters share one range, so a linear link hands the number on unchanged: 60 in a
    // arrives as 60 in b. They have no default and start at 0, which several tests use to see that
    // nothing has been copied yet.
    static constexpr const char* kObjects = R"(<PARAM id="a" min="0" max="100"/>
      <PARAM id="b" min="0" max="100"/>
      <PARAM id="c" min="0" max="100"/>
      <STRING id="s"/><STRING id="t"/>)";
};

// An element with an attribute left out or empty, and the message it must log exactly once.
struct MissingIdCase
{
    const char* element;
    const char* message;
};

class MissingLinkIdTest : public LinkElementsTest, public ::testing::WithParamInterface<MissingIdCase>
{
};

// The count of two errors keeps the report short: one line for the attribute, one for the failed
// load, and no follow-up errors from a half-made link.
TEST_P(MissingLinkIdTest, NamesTheMissingAttributeAndCreatesNothing)
{
    EXPECT_FALSE(LoadLinks(GetParam().element));
    EXPECT_EQ(Count(GetParam().message), 1) << log.All();
    EXPECT_EQ(log.Count(kError), 2) << log.All(); // and the parse failure
}

// The bare PARAM_LINK lacks both ends but reports only the to attribute, so to is checked before
// from and the first gap ends the check. The STRING_LINK row shows that an empty to counts as
// missing.
INSTANTIATE_TEST_SUITE_P(
    Elements, MissingLinkIdTest,
    ::testing::Values(
        MissingIdCase{R"(<PARAM_LINK to="a"/>)", "PARAM_LINK: invalid link, missing from attribute."},
        MissingIdCase{R"(<PARAM_LINK from="a"/>)", "PARAM_LINK: invalid link, missing to attribute."},
        MissingIdCase{R"(<PARAM_LINK/>)", "PARAM_LINK: invalid link, missing to attribute."},
        MissingIdCase{R"(<STRING_LINK from="s" to=""/>)", "STRING_LINK: invalid link, missing to attribute."},
        MissingIdCase{R"(<PARAM_MULTI_LINK to="a"/>)",
                      "PARAM_MULTI_LINK: invalid link, missing from attribute."},
        MissingIdCase{R"(<PARAM_CONNECTION id1="a"/>)",
                      "PARAM_CONNECTION: invalid connection, missing id2 attribute."},
        MissingIdCase{R"(<PARAM_CONNECTION id2="a"/>)",
                      "PARAM_CONNECTION: invalid connection, missing id1 attribute."}));

// The link stands before x and y in the text, so its ends can only be resolved once the whole
// model has been read. The default 4 of x must already be in y after the load, before anything is
// written.
TEST_F(LinkElementsTest, AParamLinkCopiesAfterTheBuildWithItsInputsDeclaredLater)
{
    ASSERT_TRUE(Load(R"(<MODEL><PARAM_LINK from="x" to="y"/>
      <PARAM id="x" min="0" max="10" default="4"/><PARAM id="y" min="0" max="10"/></MODEL>)",
                     true))
        << log.All();
    EXPECT_EQ(Value("y"), 4.0);
    Param("x")->SetValue(7.0);
    EXPECT_EQ(Value("y"), 7.0);
}

// The id s exists but names a STRING, so the message must speak of the wrong type and not of an
// unknown object.
TEST_F(LinkElementsTest, AWrongKindEndIsReportedAtTheLinkingStage)
{
    EXPECT_FALSE(LoadLinks(R"(<PARAM_LINK from="a" to="s"/>)"));
    EXPECT_EQ(Count("s: Unknown parameter identifier (wrong object type)."), 1) << log.All();
    EXPECT_EQ(Count("nowhere: Unknown identifier (object does not exist)."), 0);
}

struct TriggerCase
{
    const char* condition;
    // What the target holds right after the load: 30 if the link copied the source's default, 0 if
    // it is still waiting.
    double afterBuild;
};

class TriggerConditionTest : public LinkElementsTest, public ::testing::WithParamInterface<TriggerCase>
{
};

// The condition is compared with its case: "modify" holds the first copy back, while "Modify" and
// an empty text copy during the build like an ordinary link. Once the source changes to 40, all
// three behave alike.
TEST_P(TriggerConditionTest, OnlyLowerCaseModifyWaitsForTheSourcesNextChange)
{
    ASSERT_TRUE(LoadLinks(std::string(R"(<PARAM id="src" min="0" max="100" default="30"/>
      <PARAM_LINK from="src" to="a" trigger_condition=")") +
                          GetParam().condition + R"("/>)"))
        << log.All();
    EXPECT_EQ(Value("a"), GetParam().afterBuild);
    Param("src")->SetValue(40.0);
    EXPECT_EQ(Value("a"), 40.0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, TriggerConditionTest,
                         ::testing::Values(TriggerCase{"modify", 0.0}, TriggerCase{"Modify", 30.0},
                                           TriggerCase{"", 30.0}));

// The value "no" does not switch forwarding off, so c follows the capture of a while b, with "0",
// stays free. Ending the capture on a must release c as well.
TEST_F(LinkElementsTest, CaptureForwardingStopsOnlyForFalseOrZero)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM_LINK from="a" to="b" capture_enabled="0"/>
      <PARAM_LINK from="a" to="c" capture_enabled="no"/>)"));
    Param("a")->BeginCapture();
    EXPECT_FALSE(Param("b")->IsCaptured());
    EXPECT_TRUE(Param("c")->IsCaptured());
    Param("a")->EndCapture();
    EXPECT_FALSE(Param("c")->IsCaptured());
}

// The variable attribute names the formula's input, here v, so a value of 50 gives 50 / 2 = 25.
// The response curve given beside it raises no error.
TEST_F(LinkElementsTest, AFormulaWinsOverTheResponseCurve)
{
    ASSERT_TRUE(
        LoadLinks(R"(<PARAM_LINK from="a" to="b" formula="v / 2" variable="v" response_curve="square"/>)"))
        << log.All();
    Param("a")->SetValue(50.0);
    EXPECT_DOUBLE_EQ(Value("b"), 25.0);
}

// The load returns false, yet the link has been made and works without a curve: 60 goes through as
// 60. A failed load therefore does not mean that the model is empty.
TEST_F(LinkElementsTest, AnInvalidFormulaFailsButTheLinkStaysLinear)
{
    EXPECT_FALSE(LoadLinks(R"(<PARAM_LINK from="a" to="b" formula="(("/>)"));
    EXPECT_EQ(Count("Cannot create curve for link, invalid formula."), 1);
    Param("a")->SetValue(60.0);
    EXPECT_DOUBLE_EQ(Value("b"), 60.0);
}

// The base goes from 10 to 15, so follow moves by the same 5, from 50 to 55. The modify condition
// keeps the load itself from acting on follow, which would spoil the starting value.
TEST_F(LinkElementsTest, DiffModeMovesTheTargetByTheSourcesChange)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM id="base" min="0" max="100" default="10"/>
      <PARAM id="follow" min="0" max="100" default="50"/>
      <PARAM_LINK from="base" to="follow" mode="diff" trigger_condition="modify"/>)"));
    Param("base")->SetValue(15.0);
    EXPECT_DOUBLE_EQ(Value("follow"), 55.0);
}

// The companion is named after the link's id with .mode added; 1 stands for the difference mode
// and 0 for plain copying. After the switch to 0, base at 20 gives follow 20, where the difference
// mode would have given 50 + 10 = 60.
TEST_F(LinkElementsTest, TheModeCompanionShowsAndSwitchesTheDifferenceMode)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM id="base" min="0" max="100" default="10"/>
      <PARAM id="follow" min="0" max="100" default="50"/>
      <PARAM_LINK id="lk" from="base" to="follow" mode="diff" trigger_condition="modify" mode.name="Mode"/>)"))
        << log.All();
    DataModel::ICaptureParam* mode = Param("lk.mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetValue(), 1.0);
    // The caller owns the returned text and must free it as an array, hence unique_ptr of char[].
    std::unique_ptr<char[]> text(mode->GetValueAsText());
    EXPECT_STREQ(text.get(), "diff");
    EXPECT_STREQ(mode->GetInfo().GetName(), "Mode");
    EXPECT_EQ(mode->GetInfo().GetMax(), 1.0);
    mode->SetValue(0.0);
    Param("base")->SetValue(20.0);
    EXPECT_DOUBLE_EQ(Value("follow"), 20.0);
}

// This needs the pre-parse, which collects the referenced ids: cn.mode is in REQUIRED_OBJECTS and
// gets built, lk.mode is named nowhere and does not.
TEST_F(LinkElementsTest, TheModeCompanionIsMadeOnlyWhenReferenced)
{
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="a"/><PARAM id="b"/>
      <PARAM_LINK id="lk" from="a" to="b"/><PARAM_CONNECTION id="cn" id1="a" id2="b"/>
      <REQUIRED_OBJECTS object_ids="cn.mode"/></MODEL>)",
                     true))
        << log.All();
    EXPECT_FALSE(Exists("lk.mode"));
    EXPECT_TRUE(Exists("cn.mode"));
}

struct ConnectionCase
{
    const char* attributes;
    // Written to the first end, p, which starts at 10.
    double first;
    // Expected in the second end, q, which starts at 40.
    double second;
    double back; // the first end after the second is set to 90
};

class ParamConnectionTest : public LinkElementsTest, public ::testing::WithParamInterface<ConnectionCase>
{
};

// In diff mode p goes from 10 to 20, so q goes from 40 to 50; then q rises by 40 to 90 and takes p
// from 20 to 60. In normal mode the ends simply take each other's value, and leaving the mode out
// means the same.
TEST_P(ParamConnectionTest, CouplesBothWays)
{
    ASSERT_TRUE(LoadLinks(std::string(R"(<PARAM id="p" min="0" max="100" default="10"/>
      <PARAM id="q" min="0" max="100" default="40"/><PARAM_CONNECTION id1="p" id2="q" )") +
                          GetParam().attributes + "/>"))
        << log.All();
    Param("p")->SetValue(GetParam().first);
    EXPECT_DOUBLE_EQ(Value("q"), GetParam().second);
    Param("q")->SetValue(90.0);
    EXPECT_DOUBLE_EQ(Value("p"), GetParam().back);
}

INSTANTIATE_TEST_SUITE_P(Modes, ParamConnectionTest,
                         ::testing::Values(ConnectionCase{R"(mode="diff")", 20.0, 50.0, 60.0},
                                           ConnectionCase{R"(mode="normal")", 20.0, 20.0, 90.0},
                                           ConnectionCase{"", 70.0, 70.0, 90.0}));

// Each value is mirrored within 0 to 100, in both directions: 30 in a becomes 100 - 30 = 70 in b,
// and 10 in b becomes 90 in a.
TEST_F(LinkElementsTest, AReversedConnectionMirrorsTheRange)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM_CONNECTION id1="a" id2="b" reverse="1"/>)"));
    Param("a")->SetValue(30.0);
    EXPECT_DOUBLE_EQ(Value("b"), 70.0);
    Param("b")->SetValue(10.0);
    EXPECT_DOUBLE_EQ(Value("a"), 90.0);
}

// Enabling the link copies the value the source already has; a is not written again between the
// two checks of b.
TEST_F(LinkElementsTest, ADisabledLinkWaitsForItsEnabledCompanion)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM_LINK id="lk" from="a" to="b" enabled="false"/>)"));
    Param("a")->SetValue(30.0);
    EXPECT_EQ(Value("b"), 0.0);
    Param("lk.enabled")->SetValue(1.0);
    EXPECT_EQ(Value("b"), 30.0);
}

// The {value} part is replaced by the number printed with value_format, so 12.34 becomes 12.3, and
// the brackets around it stay as they are.
TEST_F(LinkElementsTest, ParamToStringLinkRendersItsTemplate)
{
    ASSERT_TRUE(
        LoadLinks(R"(<PARAM_TO_STRING_LINK from="a" to="s" content="[{value}]" value_format="%.1f"/>)"))
        << log.All();
    Param("a")->SetValue(12.34);
    EXPECT_STREQ(String("s")->GetValue(), "[12.3]");
}

TEST_F(LinkElementsTest, SimpleLinksCopyTheirKind)
{
    ASSERT_TRUE(LoadLinks(R"(<STRING_LINK from="s" to="t"/><CURVE id="f"/><CURVE id="g"/>
      <CURVE_LINK from="f" to="g"/>)"))
        << log.All();
    String("s")->SetValue("copied");
    EXPECT_STREQ(String("t")->GetValue(), "copied");
    // A constant function has the same value everywhere, so the point 0.5 used for the check is
    // arbitrary.
    model.GetObjectsDictionary()->GetCurve("f", false)->SetValue(Math::CConstantFunction(3.0));
    EXPECT_EQ(model.GetObjectsDictionary()->GetCurve("g", false)->GetValue().Evaluate(0.5), 3.0);
}

// Even with no duration the check comes after a tick of the test timers, so the target has to
// arrive within one step at the latest. The refresh time is also readable as a companion
// parameter, which must show the 10 from the attribute.
TEST_F(LinkElementsTest, AnAnimatedLinkWithZeroDurationCopiesAtOnce)
{
    ASSERT_TRUE(
        LoadLinks(R"(<PARAM_ANIMATED_LINK id="al" from="a" to="b" duration_ms="0" refresh_time_ms="10"/>
      <REQUIRED_OBJECTS object_ids="al.refresh_time_ms"/>)"))
        << log.All();
    Param("a")->SetValue(42.0);
    timers.Tick();
    EXPECT_EQ(Value("b"), 42.0);
    EXPECT_EQ(Param("al.refresh_time_ms")->GetValue(), 10.0);
}

struct MuxCase
{
    // Null leaves the mux_function attribute out altogether.
    const char* function;
    std::vector<double> sources;
    double result;
};

class ParamMuxTest : public LinkElementsTest, public ::testing::WithParamInterface<MuxCase>
{
};

// Builds one parameter per source, m0, m1 and so on, with the source value as its default, so the
// result is already there after the load and nothing needs to be written.
TEST_P(ParamMuxTest, CombinesTheSourcesInListOrder)
{
    std::string elements;
    std::string from;
    for (std::size_t i = 0; i < GetParam().sources.size(); ++i)
    {
        const std::string id = "m" + std::to_string(i);
        elements += "<PARAM id=\"" + id + "\" min=\"-100\" max=\"100\" default=\"" +
                    std::to_string(GetParam().sources[i]) + "\"/>";
        from += (i == 0 ? "" : ";") + id;
    }
    elements += R"(<PARAM id="out" min="-100" max="100"/><PARAM_MULTI_LINK from=")" + from + "\" to=\"out\"";
    if (GetParam().function != nullptr)
    {
        // A bare < is not allowed inside an XML attribute, so "<=" has to be written as "&lt;=".
        // The search may start from the front each time because the replacement contains no <
        // itself, so the loop ends.
        std::string function = GetParam().function;
        for (std::size_t at = function.find('<'); at != std::string::npos; at = function.find('<'))
        {
            function.replace(at, 1, "&lt;");
        }
        elements += " mux_function=\"" + function + "\"";
    }
    ASSERT_TRUE(LoadLinks(elements + "/>")) << log.All();
    EXPECT_DOUBLE_EQ(Value("out"), GetParam().result);
}

// Without a function the mean is taken: (1 + 2 + 6) / 3 = 3. A leading minus negates the finished
// result, so "-max" of 2 and 5 is -5. Comparisons must hold for each neighbouring pair: 1, 2, 2
// fails "<" at the last pair but passes "<=", and a single source passes ">=". "Max" is not
// recognised because of its case and falls back to the mean, 3 instead of 6.
INSTANTIATE_TEST_SUITE_P(Functions, ParamMuxTest,
                         ::testing::Values(MuxCase{nullptr, {1, 2, 6}, 3}, MuxCase{"-mean", {1, 2, 6}, -3},
                                           MuxCase{"max", {2, 5, 5}, 5}, MuxCase{"min", {4, -1, -1}, -1},
                                           MuxCase{"-max", {2, 5}, -5}, MuxCase{"-min", {2, 5}, -2},
                                           MuxCase{"<", {1, 2, 2}, 0}, MuxCase{"<=", {1, 2, 2}, 1},
                                           MuxCase{">", {3, 2, 1}, 1}, MuxCase{">=", {4}, 1},
                                           MuxCase{"=", {3, 3, 3}, 1}, MuxCase{"=", {3, 3, 4}, 0},
                                           MuxCase{"Max", {1, 2, 6}, 3}));

// Here a is both source and target. Writing 20 to b gives max(0, 20) = 20 in c and also in a.
// Writing 50 to a then gives max(50, 20) = 50 in c, so a keeps working as a source and its own
// write is not overridden. Its captures reach c too.
TEST_F(LinkElementsTest, AParamMultiLinkSkipsTheSourceThatIsAlsoATarget)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM_MULTI_LINK from="a;b" to="a;c" mux_function="max"/>)"));
    Param("b")->SetValue(20.0);
    EXPECT_EQ(Value("c"), 20.0);
    EXPECT_EQ(Value("a"), 20.0);
    Param("a")->SetValue(50.0);
    EXPECT_EQ(Value("c"), 50.0);
    Param("a")->BeginCapture();
    EXPECT_TRUE(Param("c")->IsCaptured());
    Param("a")->EndCapture();
    EXPECT_FALSE(Param("c")->IsCaptured());
}

// The value 0.05 lies under the limit and is held back. As a double, 0.1f is about 0.1000000015,
// so it still meets a limit that was rounded to single precision, which a plain 0.1 would miss.
TEST_F(LinkElementsTest, AParamMultiLinkTriggerWindowIsSinglePrecision)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM_MULTI_LINK from="a" to="b" trigger_min="0.1"/>)"));
    Param("a")->SetValue(0.05);
    EXPECT_EQ(Value("b"), 0.0);
    Param("a")->SetValue(static_cast<double>(0.1f));
    EXPECT_EQ(Value("b"), static_cast<double>(0.1f));
}

// The sources are combined first and the formula is applied to the result: the mean of 2 and 4 is
// 3, and 3 * 3 = 9. Squaring first would give (4 + 16) / 2 = 10. With no variable attribute the
// input is called x.
TEST_F(LinkElementsTest, AParamMultiLinkFormulaSquaresTheMean)
{
    ASSERT_TRUE(LoadLinks(R"(<PARAM_MULTI_LINK from="a;b" to="c" formula="x * x" response_curve="log"/>)"));
    Param("a")->SetValue(2.0);
    Param("b")->SetValue(4.0);
    EXPECT_DOUBLE_EQ(Value("c"), 9.0);
}

struct CurveMuxCase
{
    const char* function;
    double result; // of f = 8, g = 2, h = 0.5
};

class CurveMuxTest : public LinkElementsTest, public ::testing::WithParamInterface<CurveMuxCase>
{
};

// Order matters for "-" and "/": 8 - 2 - 0.5 = 5.5, and (8 / 2) / 0.5 = 8, where grouping from the
// right would give 2. "max" is no curve operation and, like an empty text, falls back to the sum
// 10.5, unlike the parameter link, which falls back to the mean.
TEST_P(CurveMuxTest, CombinesTheSourceCurvesFromTheLeft)
{
    ASSERT_TRUE(LoadLinks(std::string(R"(<CURVE id="f" y_default="8"/><CURVE id="g" y_default="2"/>
      <CURVE id="h" y_default="0.5"/><CURVE id="out"/>
      <CURVE_MULTI_LINK from="f;g;h" to="out" mux_function=")") +
                          GetParam().function + "\"/>"))
        << log.All();
    EXPECT_DOUBLE_EQ(model.GetObjectsDictionary()->GetCurve("out", false)->GetValue().Evaluate(0.3),
                     GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Operations, CurveMuxTest,
                         ::testing::Values(CurveMuxCase{"+", 10.5}, CurveMuxCase{"-", 5.5},
                                           CurveMuxCase{"*", 8.0}, CurveMuxCase{"/", 8.0},
                                           CurveMuxCase{"max", 10.5}, CurveMuxCase{"", 10.5}));

// The curve z has no y_default and evaluates to 0, so 1 / 0 must come out as infinity and not as
// an error or a replacement value.
TEST_F(LinkElementsTest, ACurveQuotientByZeroFollowsIeee)
{
    ASSERT_TRUE(LoadLinks(R"(<CURVE id="f" y_default="1"/><CURVE id="z"/><CURVE id="out"/>
      <CURVE_MULTI_LINK from="f;z" to="out" mux_function="/"/>)"));
    EXPECT_TRUE(std::isinf(model.GetObjectsDictionary()->GetCurve("out", false)->GetValue().Evaluate(0.0)));
}

// Without a separator attribute the strings are joined with nothing between them.
TEST_F(LinkElementsTest, AStringMultiLinkJoinsWithItsSeparator)
{
    ASSERT_TRUE(LoadLinks(R"(<STRING id="u"/><STRING_MULTI_LINK from="s;t" to="u" separator=", "/>
      <STRING id="v"/><STRING_MULTI_LINK from="s;t" to="v"/>)"));
    String("s")->SetValue("a");
    String("t")->SetValue("b");
    EXPECT_STREQ(String("u")->GetValue(), "a, b");
    EXPECT_STREQ(String("v")->GetValue(), "ab");
}

// One missing end does not hide the next, and the ends that exist are still linked. The missing
// source is left out of the mean: b gets 9, not (9 + 0) / 2 = 4.5.
TEST_F(LinkElementsTest, AMultiLinkQueuesSourcesThenTargetsAndReportsEachMissingOne)
{
    EXPECT_FALSE(LoadLinks(R"(<PARAM_MULTI_LINK from="a;gone" to="b;lost"/>)"));
    EXPECT_EQ(Count("gone: Unknown identifier (object does not exist)."), 1) << log.All();
    EXPECT_EQ(Count("lost: Unknown identifier (object does not exist)."), 1);
    Param("a")->SetValue(9.0);
    EXPECT_EQ(Value("b"), 9.0);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
