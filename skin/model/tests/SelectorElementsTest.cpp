/*
 * Tests capture object selectors at two levels: the selector template driven directly over three
 * parameters, and the selector elements built from a model document. In both, a selected index
 * picks the candidate whose value is presented and which receives writes, and an index of -1 or
 * one equal to the number of candidates picks none. CEventTrace turns the begin, value and end
 * events into a string, so one comparison checks both their number and their order. The element
 * tests select through the companion parameter named after the selector with .selected_index, and
 * look for messages in the fixture's log.
 */
#include "skin/model/tests/SkinModelFactoryTestSupport.h"

#include "skin/model/TConstCaptureObjectSelector.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/core/TCommand.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
using CParamSelector =
    DataModel::TCaptureObjectSelector<DataModel::ICaptureParam, DataModel::IConstCaptureParam,
                                      DataModel::Objects::CParamInfo>;

// Records the events of a capture object in order, as letters: b(egin),
// v(alue), e(nd).
class CEventTrace
{
public:
    // The trace registers its own commands as listeners and removes them in its destructor. The
    // object must therefore outlive the trace, unless Forget is called first.
    explicit CEventTrace(DataModel::IConstCaptureParam& object)
        : m_object(&object), m_begin(this, &CEventTrace::Begin), m_value(this, &CEventTrace::Value),
          m_end(this, &CEventTrace::End)
    {
        object.GetBeginCaptureEvent().AddListener(&m_begin);
        object.GetValueChangedEvent().AddListener(&m_value);
        object.GetEndCaptureEvent().AddListener(&m_end);
    }
    ~CEventTrace()
    {
        if (m_object != nullptr)
        {
            m_object->GetBeginCaptureEvent().RemoveAllOf(&m_begin);
            m_object->GetValueChangedEvent().RemoveAllOf(&m_value);
            m_object->GetEndCaptureEvent().RemoveAllOf(&m_end);
        }
    }
    // For an object destroyed before the trace.
    void Forget() { m_object = nullptr; }
    void Begin() { trace += 'b'; }
    void Value() { trace += 'v'; }
    void End() { trace += 'e'; }
    std::string trace;

private:
    DataModel::IConstCaptureParam* m_object;
    Core::TCommand<CEventTrace> m_begin;
    Core::TCommand<CEventTrace> m_value;
    Core::TCommand<CEventTrace> m_end;
};

class SelectorTest : public ::testing::Test
{
protected:
    // The values become 10, 20 and 30, so a value read through the selector tells which parameter
    // is selected.
    SelectorTest()
    {
        for (int i = 0; i < 3; ++i)
        {
            params[i].GetWritableInfo().SetMax(100.0);
            params[i].SetValue(10.0 * (i + 1));
            selector.AddObject(&params[i]);
        }
    }
    DataModel::Objects::CCaptureParam params[3];
    // Declared after params, so it is destroyed first, while its candidates still exist.
    CParamSelector selector;
};

struct IndexCase
{
    std::vector<int> requests;
    int index;
    // The events expected from all the requests together, not from the last one alone.
    std::string trace;
};

class SelectorIndexTest : public SelectorTest, public ::testing::WithParamInterface<IndexCase>
{
};

TEST_P(SelectorIndexTest, ClampsAndNotifiesOncePerChange)
{
    CEventTrace events(selector);
    for (int request : GetParam().requests)
    {
        selector.SetSelectedIndex(request);
    }
    EXPECT_EQ(selector.GetSelectedIndex(), GetParam().index);
    EXPECT_EQ(events.trace, GetParam().trace);
    // Index 3 can be selected but lies one past the last candidate, so it counts as having no
    // target, just like -1.
    EXPECT_EQ(selector.IsTargetValid(), GetParam().index >= 0 && GetParam().index < 3);
}

// Requests are clamped to the range from -1 to the count of 3. For {5, -7} the index goes to 3 and
// then to -1, which gives two value events; a further -1 changes nothing and adds none. A lone -1
// is silent because the selector starts there.
INSTANTIATE_TEST_SUITE_P(Requests, SelectorIndexTest,
                         ::testing::Values(IndexCase{{5}, 3, "v"}, IndexCase{{5, -7}, -1, "vv"},
                                           IndexCase{{5, -7, -1}, -1, "vv"}, IndexCase{{1, 1}, 1, "v"},
                                           IndexCase{{0, 2}, 2, "vv"}, IndexCase{{-1}, -1, ""}));

TEST_F(SelectorTest, PresentsTheTargetAndForwardsWritesAndGestures)
{
    EXPECT_EQ(selector.GetValue(), 0.0);
    std::unique_ptr<char[]> none(selector.GetValueAsText());
    EXPECT_EQ(none, nullptr);
    // With nothing selected, the write, the gesture and the text all go nowhere: params[0] still
    // holds 10 afterwards.
    selector.SetValue(5.0);
    selector.BeginCapture();
    selector.SetValueFromText("7");
    EXPECT_EQ(params[0].GetValue(), 10.0);
    selector.SetSelectedIndex(1);
    EXPECT_EQ(selector.GetValue(), 20.0);
    EXPECT_EQ(selector.GetInfo().GetMax(), 100.0);
    // Attached after the selection, so that the trace holds only the events of the write and the
    // gesture below.
    CEventTrace events(selector);
    selector.SetValue(55.0);
    selector.BeginCapture();
    selector.EndCapture();
    EXPECT_EQ(params[1].GetValue(), 55.0);
    EXPECT_EQ(events.trace, "vbe");
    // The selector does not keep the description it had at selection time: a later change of the
    // target's maximum from 100 to 60 shows through it.
    params[1].GetWritableInfo().SetMax(60.0);
    EXPECT_EQ(selector.GetInfo().GetMax(), 60.0) << "follows the target's description";
}

TEST_F(SelectorTest, MovingOntoAndOffACapturedTargetBracketsTheValueChange)
{
    // The gesture is opened before the selector points at this parameter, so the selector has to
    // raise the begin event itself when it moves there.
    params[1].BeginCapture();
    CEventTrace events(selector);
    selector.SetSelectedIndex(1);
    // Begin comes before the value event, so that listeners see the new value inside the gesture.
    EXPECT_EQ(events.trace, "bv");
    selector.SetSelectedIndex(2);
    // Leaving works the other way round: the value event comes first and the end event closes the
    // gesture after it. params[2] is not captured, so no new begin follows.
    EXPECT_EQ(events.trace, "bvve");
    params[1].EndCapture();
    EXPECT_EQ(events.trace, "bvve") << "the old target is no longer relayed";
}

TEST_F(SelectorTest, DisconnectLeavesTheTargetsUntouchedAndFiresNothing)
{
    selector.SetSelectedIndex(1);
    params[1].BeginCapture();
    {
        // The inner scope detaches the trace before the selector is used again further down.
        CEventTrace events(selector);
        selector.Disconnect();
        EXPECT_EQ(events.trace, "");
    }
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
    EXPECT_EQ(selector.GetInfo().GetMax(), 100.0) << "keeps the last copy";
    // The gesture belongs to the parameter, so it stays open although the selector has let go of
    // it.
    EXPECT_TRUE(params[1].IsCaptured());
    EXPECT_EQ(params[1].GetValue(), 20.0);
    // Disconnect also dropped the candidates. With a count of 0 the range is -1 to 0, so index 0
    // is accepted but has no target.
    selector.SetSelectedIndex(0);
    EXPECT_EQ(selector.GetSelectedIndex(), 0) << "no candidates: clamped to the count";
    // The new candidate takes position 0, so the index now reaches params[2] and its value of 30.
    selector.AddObject(&params[2]);
    selector.SetSelectedIndex(0);
    EXPECT_EQ(selector.GetValue(), 30.0);
}

TEST_F(SelectorTest, DestructionWithACapturedTargetEndsTheGesture)
{
    auto owned = std::make_unique<CParamSelector>();
    owned->AddObject(&params[0]);
    owned->SetSelectedIndex(0);
    params[0].BeginCapture();
    CEventTrace events(*owned);
    // The trace outlives the selector here. Without this call its destructor would remove
    // listeners from a destroyed object. The listeners stay attached until then, which is how the
    // events fired during destruction are recorded.
    events.Forget();
    owned.reset();
    // Destruction acts like moving off a captured target: a value event, then the end of the
    // gesture.
    EXPECT_EQ(events.trace, "ve");
}

class SelectorElementsTest : public SkinModelFactoryTest
{
};

struct SelectorMessageCase
{
    const char* element;
    const char* message;
};

class SelectorMessageTest : public SelectorElementsTest,
                            public ::testing::WithParamInterface<SelectorMessageCase>
{
};

TEST_P(SelectorMessageTest, FailsWithTheKindsMessage)
{
    // The pre-parse is off because with it an unreferenced selector is not built at all, and its
    // faults would go unnoticed.
    EXPECT_FALSE(Load(std::string("<MODEL>") + GetParam().element + "</MODEL>", false));
    EXPECT_EQ(Count(GetParam().message), 1) << log.All();
}

// The read-only and writable forms share the name of their kind in the message. The last two cases
// give param_ids to a string and a property selector, which does not count: each kind looks only
// for its own list attribute.
INSTANTIATE_TEST_SUITE_P(
    Elements, SelectorMessageTest,
    ::testing::Values(
        SelectorMessageCase{R"(<PARAM_SELECTOR/>)", "Cannot create param selector, id field is empty."},
        SelectorMessageCase{R"(<CONST_STRING_SELECTOR id=""/>)",
                            "Cannot create string selector, id field is empty."},
        SelectorMessageCase{R"(<PROPERTY_SELECTOR/>)", "Cannot create property selector, id field is empty."},
        SelectorMessageCase{R"(<CONST_PARAM_SELECTOR id="s"/>)",
                            "Cannot create param selector, param_ids field is empty."},
        SelectorMessageCase{R"(<STRING_SELECTOR id="s" param_ids="a"/>)",
                            "Cannot create string selector, string_ids field is empty."},
        SelectorMessageCase{R"(<CONST_PROPERTY_SELECTOR id="s" param_ids="a"/>)",
                            "Cannot create property selector, object_ids field is empty."}));

TEST_F(SelectorElementsTest, AnUnreferencedSelectorCreatesNothingAndSucceeds)
{
    // With the pre-parse on, only what something refers to is created. The selector's list refers
    // to a, but nothing refers to sel.
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="a"/><PARAM_SELECTOR id="sel" param_ids="a"/></MODEL>)", true))
        << log.All();
    EXPECT_FALSE(Exists("sel"));
    EXPECT_TRUE(Exists("a")) << "its candidates were recorded";
    EXPECT_EQ(log.Count(kError), 0);
}

TEST_F(SelectorElementsTest, TheIndexCompanionSelectsByTruncation)
{
    ASSERT_TRUE(Load(
        R"(<MODEL><PARAM id="a" default="0" max="9"/><PARAM id="b" max="9" default="4"/><PARAM id="c" max="9"/>
      <PARAM_SELECTOR id="sel" param_ids="a;b;c" selected_index.name="Slot"/></MODEL>)",
        false))
        << log.All();
    DataModel::ICaptureParam* index = Param("sel.selected_index");
    ASSERT_NE(index, nullptr);
    EXPECT_STREQ(index->GetInfo().GetName(), "Slot");
    EXPECT_EQ(index->GetInfo().GetMin(), -1.0);
    // The range runs from -1 for no selection to the number of identifiers minus one, here 3 - 1 =
    // 2.
    EXPECT_EQ(index->GetInfo().GetMax(), 2.0);
    EXPECT_EQ(index->GetInfo().GetType(), 1);
    EXPECT_EQ(index->GetValue(), -1.0) << "nothing selected after the build";
    // Truncation, not rounding: 1.9 becomes 1 and selects b, whose default is 4.
    index->SetValue(1.9);
    EXPECT_EQ(Param("sel")->GetValue(), 4.0);
    // Truncation goes towards zero, so -0.5 becomes 0 and selects a instead of clearing the
    // selection. The write of 3 below therefore lands in a.
    index->SetValue(-0.5);
    EXPECT_EQ(index->GetValue(), 0.0);
    Param("sel")->SetValue(3.0);
    EXPECT_EQ(Param("a")->GetValue(), 3.0);
    EXPECT_FALSE(Exists("sel.is_target_valid")) << "the parameter selector has no validity companion";
}

TEST_F(SelectorElementsTest, AWeakConstParamSelectorSkipsUnresolvedCandidatesSilently)
{
    ASSERT_TRUE(Load(R"(<MODEL><PARAM id="a" max="9" default="1"/><PARAM id="c" max="9" default="3"/>
      <CONST_PARAM_SELECTOR id="sel" param_ids="a;b;c" weak_link="true"/></MODEL>)",
                     false))
        << log.All();
    EXPECT_EQ(log.Count(kError), 0);
    // Three identifiers give a maximum of 2, although only a and c become candidates.
    EXPECT_EQ(Param("sel.selected_index")->GetInfo().GetMax(), 2.0) << "counts the identifiers";
    DataModel::IConstCaptureParam* valid =
        model.GetObjectsDictionary()->GetConstParam("sel.is_target_valid", false);
    ASSERT_NE(valid, nullptr);
    CEventTrace events(*valid);
    // Unresolved identifiers leave no gap: with b skipped, c moves up to index 1, so the value
    // read is 3.
    Param("sel.selected_index")->SetValue(1.0);
    EXPECT_EQ(model.GetObjectsDictionary()->GetConstParam("sel", false)->GetValue(), 3.0);
    EXPECT_EQ(valid->GetValue(), 1.0);
    // Index 2 is within the companion's range but equals the number of real candidates, so there
    // is no target and the validity falls back to 0.
    Param("sel.selected_index")->SetValue(2.0);
    EXPECT_EQ(valid->GetValue(), 0.0);
    EXPECT_EQ(events.trace, "vv") << "notifies with the index companion";
}

TEST_F(SelectorElementsTest, WithoutWeakLinkAnUnresolvedCandidateFailsTheLinkingStage)
{
    EXPECT_FALSE(Load(R"(<MODEL><PARAM id="a"/><PARAM id="c" default="0"/>
      <CONST_PARAM_SELECTOR id="sel" param_ids="a;b;c;"/></MODEL>)",
                      false));
    EXPECT_EQ(Count("b: Unknown identifier (object does not exist)."), 1) << log.All();
    // The list is split into four pieces, and the one after the final separator is looked up as
    // well. It also counts for the range, which is why the maximum below is 3.
    EXPECT_EQ(Count(": Unknown identifier (object does not exist)."), 1)
        << "the empty piece after the last ';'";
    EXPECT_EQ(Param("sel.selected_index")->GetInfo().GetMax(), 3.0);
}

TEST_F(SelectorElementsTest, StringSelectorsPresentAndWriteTheSelectedString)
{
    ASSERT_TRUE(Load(R"(<MODEL><STRING id="s" default="first"/><STRING id="t" default="second"/>
      <STRING_SELECTOR id="ss" string_ids="s;t"/><CONST_STRING_SELECTOR id="cs" string_ids="t"/></MODEL>)",
                     false))
        << log.All();
    DataModel::ICaptureString* selector = String("ss");
    ASSERT_NE(selector, nullptr);
    EXPECT_STREQ(selector->GetValue(), "") << "nothing selected";
    Param("ss.selected_index")->SetValue(1.0);
    EXPECT_STREQ(selector->GetValue(), "second");
    selector->SetValue("written");
    EXPECT_STREQ(String("t")->GetValue(), "written");
    // The writable lookup finds nothing for the read-only selector, so its value has to be read
    // through GetConstString below.
    EXPECT_EQ(String("cs"), nullptr) << "read-only";
    Param("cs.selected_index")->SetValue(0.0);
    // Both selectors list t, so the text written through ss is what cs presents.
    EXPECT_STREQ(model.GetObjectsDictionary()->GetConstString("cs", false)->GetValue(), "written");
}

TEST_F(SelectorElementsTest, AWritableSelectorRefusesReadOnlyCandidates)
{
    EXPECT_FALSE(
        Load(R"(<MODEL><CURVE id="c"/><PARAM id="x"/><CURVE_VALUE_PARAM id="v" curve_id="c" x_param_id="x"/>
      <PARAM_SELECTOR id="sel" param_ids="x;v"/><STRING id="s"/><STRING_SELECTOR id="ss" string_ids="s"/></MODEL>)",
             false));
    EXPECT_EQ(Count("v: Unknown parameter identifier (wrong object type)."), 1) << log.All();
    // v is a read-only value and was refused, which leaves x as the single candidate at index 0.
    // Index 1 selects nothing, so the write of 5 is dropped and x stays at 0.
    Param("sel.selected_index")->SetValue(1.0);
    Param("sel")->SetValue(5.0);
    EXPECT_EQ(Param("x")->GetValue(), 0.0) << "index 1 is the count: v was never added";
    EXPECT_EQ(Param("sel.selected_index")->GetValue(), 1.0);
    // Nothing has been selected in ss, so this write must not reach s.
    model.GetObjectsDictionary()->GetString("ss", false)->SetValue("ignored");
    EXPECT_STREQ(String("s")->GetValue(), "");
}
} // namespace
} // namespace Orvik::AppEngine::Testing
