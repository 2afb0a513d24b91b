/*
 * Loads models assembled as text and checks that awkward dependency shapes settle: cycles, long
 * link chains, formulas nested past a depth bound, a recorder with no period, an oversized formula
 * and a thousand links into one parameter. The model text goes through Load, then a test sets a
 * source parameter and reads what arrives at the far end. The change has run through its links by
 * the time SetValue returns, so the values are read straight afterwards. The log is printed when a
 * load that should succeed does not.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/CChangeNesting.h"

#include "math/CSweptCurvesFunction.h"

#include <cmath>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Both ends are included, so Params(0, 1, "p") declares p0 and p1, and a last below first gives an
// empty string. The range of -1000 to 1000 covers the values the tests set on these parameters.
std::string Params(int first, int last, const char* prefix)
{
    std::string text;
    for (int i = first; i <= last; ++i)
    {
        text += std::string("<PARAM id=\"") + prefix + std::to_string(i) + "\" min=\"-1000\" max=\"1000\"/>";
    }
    return text;
}

struct CycleCase
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    // Placed after the declarations of p0 and p1, so a row can refer to both without declaring
    // them.
    const char* elements;
};

class CycleTest : public SkinModelFactoryTest, public ::testing::WithParamInterface<CycleCase>
{
};

// A cycle has no single right answer, so only two things are required: SetValue returns, and
// neither parameter ends up infinite or NaN. The loop enters the cycle at p0, with 1000 as the
// upper edge of the range.
TEST_P(CycleTest, EndsTheChangeWithFiniteValues)
{
    ASSERT_TRUE(Load(std::string("<MODEL>") + Params(0, 1, "p") + GetParam().elements + "</MODEL>", false))
        << log.All();
    for (double value : {3.0, -7.5, 1000.0})
    {
        Param("p0")->SetValue(value);
        EXPECT_TRUE(std::isfinite(Param("p0")->GetValue()));
        EXPECT_TRUE(std::isfinite(Param("p1")->GetValue()));
    }
    // Enters the same cycle from its other member, since a change starting at p1 meets the links
    // in another order.
    Param("p1")->SetValue(2.0);
    EXPECT_TRUE(std::isfinite(Param("p0")->GetValue()));
}

INSTANTIATE_TEST_SUITE_P(
    Models, CycleTest,
    ::testing::Values(
        CycleCase{"TwoLinks", R"(<PARAM_LINK from="p0" to="p1"/><PARAM_LINK from="p1" to="p0"/>)"},
        CycleCase{"TwoFormulas", R"(<FORMULA_PARAM id="f0" formula="p0 + 1" max="1000"/>
          <FORMULA_PARAM id="f1" formula="p1 * 2" max="1000"/>
          <PARAM_LINK from="f0" to="p1"/><PARAM_LINK from="f1" to="p0"/>)"},
        CycleCase{"SelfFeedingFormula",
                  R"(<FORMULA_PARAM id="f" formula="p0 + 1"/><PARAM_LINK from="f" to="p0"/>)"},
        CycleCase{"SelectorThroughLink", R"(<PARAM_SELECTOR id="sel" param_ids="p0;p1"/>
          <PARAM_LINK from="sel" to="p1"/><PARAM_LINK from="p1" to="p0"/>
          <PARAM id="start" default="0"/><PARAM_LINK from="start" to="sel.selected_index"/>)"},
        CycleCase{"ValueParamReadingItself", R"(<CURVE id="c" y_max="1000"/>
          <CURVE_VALUE_PARAM id="v" curve_id="c" x_param_id="v"/><PARAM_LINK from="v" to="p1"/>)"},
        CycleCase{"ValueParamsThroughASelector", R"(<CURVE id="c" y_max="1000"/><SURFACE id="s" z_max="1000"/>
          <CURVE_VALUE_PARAM id="v" curve_id="c" x_param_id="sel"/>
          <SURFACE_VALUE_PARAM id="w" surface_id="s" x_param_id="v" y_param_id="p0"/>
          <CONST_PARAM_SELECTOR id="sel" param_ids="w;v"/><PARAM_LINK from="p0" to="sel.selected_index"/>
          <PARAM_LINK from="w" to="p1"/>)"},
        CycleCase{"MultiLinks", R"(<PARAM_MULTI_LINK from="p0;p1" to="p1;p0" mux_function="max"/>
          <PARAM_CONNECTION id1="p0" id2="p1" mode="diff"/>)"}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return info.param.name; });

// Sixteen links join seventeen parameters, p0 to p16, which is why the declarations run one
// further than the links. The comparison is exact because each plain link hands its value on
// unscaled.
TEST_F(SkinModelFactoryTest, AChainOfSixteenLinksPassesEveryChange)
{
    std::string links;
    for (int i = 0; i < 16; ++i)
    {
        links += "<PARAM_LINK from=\"p" + std::to_string(i) + "\" to=\"p" + std::to_string(i + 1) + "\"/>";
    }
    ASSERT_TRUE(Load("<MODEL>" + Params(0, 16, "p") + links + "</MODEL>", false)) << log.All();
    for (double value : {5.0, -3.0, 250.0})
    {
        Param("p0")->SetValue(value);
        EXPECT_EQ(Param("p16")->GetValue(), value);
    }
}

TEST_F(SkinModelFactoryTest, FormulaObjectsStopNestingBeyondTheBound)
{
    // Four formulas more than the bound, so the end of the chain lies beyond the depth a change
    // may reach.
    constexpr int kLength = CChangeNesting::kMaxDepth + 4;
    // The first formula reads the parameter a, and each later one reads the formula before it.
    // Every step adds 1, so a fully updated fN equals a + N.
    std::string formulas = "<FORMULA_PARAM id=\"f1\" formula=\"a + 1\" max=\"1000\"/>";
    for (int i = 2; i <= kLength; ++i)
    {
        formulas += "<FORMULA_PARAM id=\"f" + std::to_string(i) + "\" formula=\"f" + std::to_string(i - 1) +
                    " + 1\" max=\"1000\"/>";
    }
    ASSERT_TRUE(Load("<MODEL><PARAM id=\"a\" max=\"1000\"/>" + formulas + "</MODEL>", false)) << log.All();
    Param("a")->SetValue(100.0);
    // Formula results are read through the const lookup, because they are not writable parameters.
    const auto value = [this](int i) {
        return model.GetObjectsDictionary()
            ->GetConstParam(("f" + std::to_string(i)).c_str(), false)
            ->GetValue();
    };
    // With a at 100, f1 is 101, f2 is 102 and so on, exact up to the bound. The last formula must
    // be lower than its full sum, which shows that the change was cut off before it.
    EXPECT_EQ(value(CChangeNesting::kMaxDepth), 100.0 + CChangeNesting::kMaxDepth);
    EXPECT_LT(value(kLength), 100.0 + kLength) << "the change stopped at the bound";
}

// The period of 0 gives no usable number of points and the duration is huge, so neither can size
// the history; the cap of 1024 has to.
TEST_F(SkinModelFactoryTest, ASurfaceRecorderWithPeriodZeroAndAHugeDurationKeepsAtMostItsCap)
{
    ASSERT_TRUE(Load(R"(<MODEL><CURVE id="c"/>
      <SURFACE_FROM_CURVE_OVER_TIME id="r" curve_id="c" refresh_time_ms="0" duration_ms="1000000000000"/></MODEL>)",
                     false))
        << log.All();
    // The cast is to a reference, so a surface of another type throws and fails the test instead
    // of giving a null pointer.
    const auto& history = dynamic_cast<const Math::CSweptCurvesFunction&>(
        model.GetObjectsDictionary()->GetConstSurface("r", false)->GetValue());
    EXPECT_LE(history.GetCapacity(), 1024);
    // 2000 ticks is nearly twice the cap, enough to overrun a history that kept growing.
    for (int i = 0; i < 2000; ++i)
    {
        timers.Tick();
    }
    EXPECT_LE(history.GetPointsCount(), 1024);
}

TEST_F(SkinModelFactoryTest, AFormulaOfSeventyKibibytesIsRefused)
{
    std::string formula = "1";
    // Each pass adds four characters to the first one, so the loop stops at 71681, just over 70
    // KiB.
    while (formula.size() < 70 * 1024)
    {
        formula += " + 1";
    }
    // The same text goes to a formula parameter and to a link, as each reports the refusal with
    // its own message. The link stands before a and b are declared.
    EXPECT_FALSE(Load("<MODEL><FORMULA_PARAM id=\"f\" formula=\"" + formula +
                          "\"/><PARAM_LINK from=\"a\" to=\"b\" formula=\"" + formula +
                          "\"/><PARAM id=\"a\"/><PARAM id=\"b\"/></MODEL>",
                      false));
    EXPECT_EQ(Count("Cannot create param, invalid formula."), 1) << log.All();
    EXPECT_EQ(Count("Cannot create curve for link, invalid formula."), 1);
    EXPECT_FALSE(Exists("f"));
}

TEST_F(SkinModelFactoryTest, AThousandLinksIntoOneParameter)
{
    constexpr int kLinks = 1000;
    std::string links;
    for (int i = 0; i < kLinks; ++i)
    {
        links +=
            "<PARAM_LINK from=\"s" + std::to_string(i) + "\" to=\"target\" trigger_condition=\"modify\"/>";
    }
    const std::string params =
        "<PARAM id=\"target\" min=\"-1000\" max=\"1000\"/>" + Params(0, kLinks - 1, "s");
    // The first load, without links, gives the object count to compare with. The model is cleared
    // and the factory replaced before the second load, so nothing is counted twice.
    ASSERT_TRUE(Load("<MODEL>" + params + "</MODEL>", false));
    const int objects = ObjectCount();
    model.ClearAll();
    MakeFactory(nullptr);
    ASSERT_TRUE(Load("<MODEL>" + params + links + "</MODEL>", false)) << log.All();
    EXPECT_EQ(ObjectCount(), objects) << "links are anonymous";
    // Many sources share one target, which takes the value of the source modified last: 42 from
    // s500, then -1 from s999.
    Param("s500")->SetValue(42.0);
    EXPECT_EQ(Param("target")->GetValue(), 42.0);
    Param("s999")->SetValue(-1.0);
    EXPECT_EQ(Param("target")->GetValue(), -1.0);
    EXPECT_EQ(log.Count(kError), 0);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
