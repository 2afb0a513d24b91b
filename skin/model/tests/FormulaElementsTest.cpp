/*
 * Checks formulas at two levels: as elements of a loaded model, and as a bare parametrized object
 * connected to its inputs by hand. When Load is given true, a pre-parse first records the
 * identifiers that elements refer to, and a formula nobody refers to is not built; such tests name
 * theirs in REQUIRED_OBJECTS. With false the formulas are built without that. Once bound, a
 * formula follows its inputs, passing on value changes and the begin and end of capture gestures.
 * The tests count those events with a small listener.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/TParametrizedCaptureObject.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "foundation/core/TCommand.h"
#include "math/CConstantFunction.h"
#include "math/FormulaBuilders.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <cmath>

namespace Orvik::AppEngine::Testing
{
namespace
{
using CFormulaParam = DataModel::Objects::TParametrizedCaptureObject<
    Math::IConstant, DataModel::Objects::CConstantToCaptureParamAdapter, ISkinModel::ConstParamWrapper>;

// Counts the notifications of one event for as long as it lives. The event is held by reference
// and must outlive the counter. Where a counter is created decides what it sees: one made after
// ConnectParam misses the notifications of the binding itself.
class CNotificationCounter
{
public:
    CNotificationCounter(Core::IEventProvider& event)
        : m_event(event), m_command(this, &CNotificationCounter::Count)
    {
        m_event.AddListener(&m_command);
    }
    // The event must not keep a pointer to m_command once this object is gone.
    ~CNotificationCounter() { m_event.RemoveAllOf(&m_command); }
    void Count() { ++count; }
    int count = 0;

private:
    Core::IEventProvider& m_event;
    Core::TCommand<CNotificationCounter> m_command;
};

class FormulaElementsTest : public SkinModelFactoryTest
{
protected:
    // Looks in the const dictionary view, the one a formula result can be found in; Param returns
    // null for it.
    DataModel::IConstCaptureParam* Formula(const char* id) const
    {
        return model.GetObjectsDictionary()->GetConstParam(id, false);
    }
};

// Follows a + b * b through two changes: 1 + 2 * 2 is 5, a = 5 gives 9, and b = 3 gives 14. Since
// b appears twice in the text, a separate binding for each occurrence would notify twice for one
// change.
TEST_F(FormulaElementsTest, AFormulaParamNotifiesOncePerInputChange)
{
    ASSERT_TRUE(Load(R"(<MODEL><FORMULA_PARAM id="sum" formula="a + b * b"/>
      <PARAM id="a" max="10" default="1"/><PARAM id="b" max="10" default="2"/><REQUIRED_OBJECTS object_ids="sum"/></MODEL>)",
                     true))
        << log.All();
    ASSERT_NE(Formula("sum"), nullptr);
    EXPECT_EQ(Formula("sum")->GetValue(), 5.0);
    CNotificationCounter changes(Formula("sum")->GetValueChangedEvent());
    Param("a")->SetValue(5.0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(Formula("sum")->GetValue(), 9.0);
    Param("b")->SetValue(3.0);
    EXPECT_EQ(changes.count, 2) << "b occurs twice, binds once";
    EXPECT_EQ(Formula("sum")->GetValue(), 14.0);
    EXPECT_EQ(Param("sum"), nullptr) << "read-only";
}

// The load fails because none of c, s and p exists, yet f is still built and can be evaluated. Its
// value of 5 comes wholly from the starting values of the three inputs. One message is logged for
// each name.
TEST_F(FormulaElementsTest, UnboundInputsKeepTheirStartingValues)
{
    EXPECT_FALSE(
        Load(R"x(<MODEL><FORMULA_PARAM id="f" formula="c(2) + s(2, 4) + p" max="100"/></MODEL>)x", false));
    EXPECT_EQ(Count("c: Unknown identifier (object does not exist)."), 1) << log.All();
    EXPECT_EQ(Count("s: Unknown identifier (object does not exist)."), 1);
    EXPECT_EQ(Count("p: Unknown identifier (object does not exist)."), 1);
    EXPECT_EQ(Formula("f")->GetValue(), 5.0);
    EXPECT_EQ(Formula("f")->GetInfo().GetMax(), 100.0);
}

// The variable x belongs to the curve and is filled in by Evaluate, so it must not be looked up or
// created as an object. The identifiers shape and k are bound to a curve and a parameter.
TEST_F(FormulaElementsTest, AFormulaCurveBindsCurvesAndParamsButNotItsVariable)
{
    ASSERT_TRUE(Load(R"x(<MODEL><FORMULA_CURVE id="fc" formula="shape(x) * k" x_max="5"/>
      <CURVE id="shape"/><PARAM id="k" max="10" default="3"/><REQUIRED_OBJECTS object_ids="fc"/></MODEL>)x",
                     true))
        << log.All();
    DataModel::IConstCaptureCurve* curve = model.GetObjectsDictionary()->GetConstCurve("fc", false);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetValue().Evaluate(2.0), 0.0) << "shape starts as the constant 0";
    // Changing the input curve after the load shows in fc without loading again: the constant 2
    // times k = 3 gives 6.
    model.GetObjectsDictionary()->GetCurve("shape", false)->SetValue(Math::CConstantFunction(2.0));
    EXPECT_EQ(curve->GetValue().Evaluate(2.0), 6.0);
    EXPECT_EQ(curve->GetInfo().GetXInfo().GetMax(), 5.0);
    EXPECT_FALSE(Exists("x"));
}

// One element, an identifier the pre-parse must record and one it must leave out.
struct PreParseCase
{
    const char* element;
    const char* recorded;
    const char* notRecorded;
};

class FormulaPreParseTest : public FormulaElementsTest, public ::testing::WithParamInterface<PreParseCase>
{
};

// A variable recorded as a reference would make the pre-parse treat an unrelated object of that
// name as needed.
TEST_P(FormulaPreParseTest, RecordsTheInputsButNotTheElementsVariables)
{
    ASSERT_TRUE(Load(std::string("<MODEL>") + GetParam().element + "</MODEL>", true)) << log.All();
    EXPECT_TRUE(model.GetReferencedIds()->IsExposed(GetParam().recorded));
    EXPECT_FALSE(model.GetReferencedIds()->IsExposed(GetParam().notRecorded));
}

// The variable attributes decide which names are inputs. With variable="t" the name x is an
// ordinary input, while without the attribute x is the curve's variable and k the input. A surface
// without attributes keeps y out in the same way. In the last row x does not occur at all, and a
// name called with arguments, n(1, 2), is recorded like any other.
INSTANTIATE_TEST_SUITE_P(
    Variables, FormulaPreParseTest,
    ::testing::Values(PreParseCase{R"(<FORMULA_CURVE id="c" formula="t * x" variable="t"/>)", "x", "t"},
                      PreParseCase{R"(<FORMULA_CURVE id="c" formula="x * k"/>)", "k", "x"},
                      PreParseCase{R"(<FORMULA_SURFACE id="s" formula="u + v * w" x_variable="u"
                                             y_variable="v"/>)",
                                   "w", "u"},
                      PreParseCase{R"(<FORMULA_SURFACE id="s" formula="u + v * w" x_variable="u"
                                             y_variable="v"/>)",
                                   "w", "v"},
                      PreParseCase{R"(<FORMULA_SURFACE id="s" formula="x + y * g"/>)", "g", "y"},
                      PreParseCase{R"x(<FORMULA_PARAM id="p" formula="m(1) + n(1, 2)"/>)x", "n", "x"}));

// The counterpart for the built object: at t = 3 with the parameter x at 2, t * x gives 6.
TEST_F(FormulaElementsTest, ACurveOverAnotherVariableBindsXAsAParameter)
{
    ASSERT_TRUE(
        Load(R"(<MODEL><FORMULA_CURVE id="c" formula="t * x" variable="t"/><PARAM id="x" max="9" default="2"/>
      <REQUIRED_OBJECTS object_ids="c"/></MODEL>)",
             true))
        << log.All();
    EXPECT_EQ(model.GetObjectsDictionary()->GetConstCurve("c", false)->GetValue().Evaluate(3.0), 6.0);
}

// The two passes word their errors differently, so each row carries both messages. The pre-parse
// message starts with the element's id.
struct InvalidCase
{
    const char* element;
    const char* parseMessage;
    const char* preParseMessage;
};

class InvalidFormulaTest : public FormulaElementsTest, public ::testing::WithParamInterface<InvalidCase>
{
};

// Runs the same element through both modes and expects one report in each.
TEST_P(InvalidFormulaTest, IsReportedInBothPasses)
{
    EXPECT_FALSE(Load(std::string("<MODEL>") + GetParam().element + "</MODEL>", false));
    EXPECT_EQ(Count(GetParam().parseMessage), 1) << log.All();
    // Cleared, with a new factory made, so that the second count covers the second load only.
    log.entries.clear();
    MakeFactory(nullptr);
    EXPECT_FALSE(Load(std::string("<MODEL>") + GetParam().element + "</MODEL>", true));
    EXPECT_EQ(Count(GetParam().preParseMessage), 1) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Elements, InvalidFormulaTest,
                         ::testing::Values(InvalidCase{R"(<FORMULA_PARAM id="p" formula="1 +"/>)",
                                                       "Cannot create param, invalid formula.",
                                                       "p: cannot create object (invalid formula)"},
                                           InvalidCase{R"(<FORMULA_CURVE id="c"/>)",
                                                       "Cannot create curve, invalid formula.",
                                                       "c: cannot create object (invalid formula)"},
                                           InvalidCase{R"(<FORMULA_SURFACE id="s" formula="(("/>)",
                                                       "Cannot create surface, invalid formula.",
                                                       "s: cannot create object (invalid formula)"}));

// The formula f is not referenced and so is not built, but its text was still scanned: a exists
// because f mentions it. The second load shows that a missing id is an error even for an element
// nothing could refer to.
TEST_F(FormulaElementsTest, AnUnreferencedFormulaBuildsNothing)
{
    ASSERT_TRUE(Load(R"(<MODEL><FORMULA_PARAM id="f" formula="a"/><PARAM id="a"/></MODEL>)", true));
    EXPECT_FALSE(Exists("f"));
    EXPECT_TRUE(Exists("a"));
    EXPECT_FALSE(Load(R"(<MODEL><FORMULA_PARAM formula="a"/></MODEL>)", true));
    EXPECT_EQ(Count("Cannot create param, id field is empty."), 1);
}

// Holds a + b without a model or factory. The members are destroyed in reverse order, so formula
// goes before the parameters it may be connected to; keep it declared last.
class FormulaObjectTest : public ::testing::Test
{
protected:
    FormulaObjectTest() : formula(BuildParametrizedConstantFromFormula("a + b"))
    {
        a.GetWritableInfo().SetMax(10.0);
        b.GetWritableInfo().SetMax(10.0);
    }
    DataModel::Objects::CCaptureParam a;
    DataModel::Objects::CCaptureParam b;
    CFormulaParam formula;
};

// The gestures of a and b overlap, so the depth goes 1, 2, 1, 0. Only the first step up and the
// last step down are passed on as events.
TEST_F(FormulaObjectTest, GesturesOfSeveralInputsMakeOneGesture)
{
    formula.ConnectParam("a", a);
    formula.ConnectParam("b", b);
    CNotificationCounter begins(formula.GetBeginCaptureEvent());
    CNotificationCounter ends(formula.GetEndCaptureEvent());
    a.BeginCapture();
    b.BeginCapture();
    a.EndCapture();
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 0);
    b.EndCapture();
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(formula.IsCaptured()) << "the relay never sets the own flag";
}

// The counters exist before ConnectParam here, because the events of the binding are what is
// tested. Joining an input in mid-gesture must relay a begin, or its later end would have no
// partner.
TEST_F(FormulaObjectTest, AnInputAlreadyInAGestureBeginsOneWhenBound)
{
    a.BeginCapture();
    CNotificationCounter begins(formula.GetBeginCaptureEvent());
    CNotificationCounter changes(formula.GetValueChangedEvent());
    formula.ConnectParam("a", a);
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(formula.GetCaptureDepth(), 1);
}

// The depth drops from 1 to 0 without an end event, so a listener that saw the begin gets no end
// from Disconnect. The value stays at 4, from a = 4 and the unbound b adding 0, and the later 7
// does not arrive.
TEST_F(FormulaObjectTest, DisconnectDuringAGestureResetsTheDepthSilently)
{
    formula.ConnectParam("a", a);
    a.BeginCapture();
    CNotificationCounter ends(formula.GetEndCaptureEvent());
    a.SetValue(4.0);
    formula.Disconnect();
    EXPECT_EQ(formula.GetCaptureDepth(), 0);
    EXPECT_EQ(ends.count, 0);
    a.SetValue(7.0);
    EXPECT_EQ(formula.GetValue(), 4.0) << "keeps the last value it received";
}

// The name "a" in the formula moves from the object a to the object b, so only b drives it
// afterwards. The formula's own name "b" stays unbound and adds 0, hence the result 2.
TEST_F(FormulaObjectTest, RebindingANameLeavesTheOldInput)
{
    formula.ConnectParam("a", a);
    formula.ConnectParam("a", b);
    CNotificationCounter changes(formula.GetValueChangedEvent());
    a.SetValue(9.0);
    EXPECT_EQ(changes.count, 0);
    b.SetValue(2.0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(formula.GetValue(), 2.0);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
