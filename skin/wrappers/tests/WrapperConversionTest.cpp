/*
 * Checks that two kinds of value wrapper behave alike: one calls a getter and setter on the
 * object, the other reads a whole structure, changes one field and writes the structure back.
 * CHolder serves both, and CWrapperSet builds one wrapper of each kind for six value types. The
 * tests cover conversion of written doubles, fresh reads, the default without an object,
 * notification, capture and text. A last test runs an action that executes itself. Holders,
 * counters and commands are local to the tests, so listeners are removed before the commands they
 * point to go away.
 */
#include "skin/wrappers/TCaptureValueSubStructWrapper.h"

#include "skin/model/TActionWrapper.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/objects/CStringInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace
{
using Orvik::Core::CCapture;
using Orvik::Core::CEventProvider;
using Orvik::DataModel::ICaptureParam;
using Orvik::DataModel::IConstCaptureParam;
using Orvik::DataModel::MakeCaptureValueWrapper;
using Orvik::DataModel::TCaptureValueSubStructWrapper;
using Orvik::DataModel::TCaptureValueWrapper;
using Orvik::DataModel::TConstCaptureValueSubStructWrapper;
using Orvik::DataModel::TConstCaptureValueWrapper;
using Orvik::DataModel::Objects::CParamInfo;
using Orvik::DataModel::Objects::CStringInfo;
using Orvik::DataModel::Objects::IConstParamInfo;
using Orvik::DataModel::Objects::IConstStringInfo;

// NaN compares unequal even to itself, so results that should be NaN are checked with std::isnan,
// not with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A fixed underlying type makes every int a value of the enumeration.
enum EMode : int
{
    kModeOff = 0,
    kModeSeven = 7
};

// One field of each value type; every field starts at 7 (true) so that a
// write that did not happen shows.
struct CRecord
{
    bool flag = true;
    int int32 = 7;
    std::int64_t int64 = 7;
    EMode mode = kModeSeven;
    float real = 7.0f;
    double number = 7.0;
};

// These free functions reach one field of a CRecord and know nothing of CHolder; the structure
// wrappers combine them with GetRecord and SetRecord.
bool GetFlag(const CRecord* r)
{
    return r->flag;
}
int GetInt32(const CRecord* r)
{
    return r->int32;
}
std::int64_t GetInt64(const CRecord* r)
{
    return r->int64;
}
EMode GetMode(const CRecord* r)
{
    return r->mode;
}
float GetReal(const CRecord* r)
{
    return r->real;
}
double GetNumber(const CRecord* r)
{
    return r->number;
}
void SetFlag(CRecord* r, bool v)
{
    r->flag = v;
}
void SetInt32(CRecord* r, int v)
{
    r->int32 = v;
}
void SetInt64(CRecord* r, std::int64_t v)
{
    r->int64 = v;
}
void SetMode(CRecord* r, EMode v)
{
    r->mode = v;
}
void SetReal(CRecord* r, float v)
{
    r->real = v;
}
void SetNumber(CRecord* r, double v)
{
    r->number = v;
}

// Holds a record both as a whole structure and field by field, counting
// the structure writes; its changed event fires when int32 changes.
class CHolder
{
public:
    const CRecord& GetRecord() const { return record; }
    void SetRecord(const CRecord& value)
    {
        // Counted on every call, even for an equal record, so a test can tell a skipped write from
        // one that changed nothing.
        ++recordWrites;
        lastWritten = value;
        // Must be compared before the assignment below; afterwards both sides would be equal and
        // the event would never fire.
        const bool changedInt = value.int32 != record.int32;
        record = value;
        if (changedInt)
        {
            // Raised after the record is stored, so a listener that reads back sees the new int32.
            // Changes of the other fields stay silent.
            changed.Notify();
        }
    }
    bool GetFlag() const { return record.flag; }
    void SetFlag(bool v) { record.flag = v; }
    int GetInt32() const { return record.int32; }
    // Does not touch recordWrites, which therefore counts structure writes alone.
    void SetInt32(int v)
    {
        if (v != record.int32)
        {
            record.int32 = v;
            changed.Notify();
        }
    }
    std::int64_t GetInt64() const { return record.int64; }
    void SetInt64(std::int64_t v) { record.int64 = v; }
    EMode GetMode() const { return record.mode; }
    void SetMode(EMode v) { record.mode = v; }
    float GetReal() const { return record.real; }
    void SetReal(float v) { record.real = v; }
    double GetNumber() const { return record.number; }
    void SetNumber(double v) { record.number = v; }

    CRecord record;
    CRecord lastWritten;
    int recordWrites = 0;
    CEventProvider changed;
};

// V is the type the field getter returns and S the type the field setter takes.
template <class V, class S>
using Field = TCaptureValueSubStructWrapper<CHolder, IConstParamInfo, CParamInfo, CRecord, V, S>;

// V and S are deduced from the two function pointers, so callers need not name them. Both null
// arguments leave the wrapper with its own change event and its own capture. The holder stays the
// caller's and must outlive the wrapper.
template <class V, class S>
std::unique_ptr<ICaptureParam> MakeField(CHolder* holder, V (*get)(const CRecord*), void (*set)(CRecord*, S))
{
    return std::make_unique<Field<V, S>>(holder, &CHolder::GetRecord, &CHolder::SetRecord, get, set, nullptr,
                                         nullptr);
}

// Both wrapper kinds over one holder each, one wrapper per value type.
struct CWrapperSet
{
    // The holders are declared before the wrappers and so are destroyed after them. The wrappers
    // work on these members by address, so a set must stay where it was constructed.
    CHolder whole;
    CHolder fields;
    // Slots 0 to 5 work on whole and 6 to 11 on fields, both in the order bool, int, int64,
    // enumeration, float, double. Tests rely on this: kind * 6 + 3 is the enumeration wrapper of
    // either kind.
    std::unique_ptr<ICaptureParam> wrappers[12];

    CWrapperSet()
    {
        const CParamInfo description;
        wrappers[0].reset(MakeCaptureValueWrapper(&whole, description, &CHolder::GetFlag, &CHolder::SetFlag,
                                                  nullptr, nullptr));
        wrappers[1].reset(MakeCaptureValueWrapper(&whole, description, &CHolder::GetInt32, &CHolder::SetInt32,
                                                  nullptr, nullptr));
        wrappers[2].reset(MakeCaptureValueWrapper(&whole, description, &CHolder::GetInt64, &CHolder::SetInt64,
                                                  nullptr, nullptr));
        wrappers[3].reset(MakeCaptureValueWrapper(&whole, description, &CHolder::GetMode, &CHolder::SetMode,
                                                  nullptr, nullptr));
        wrappers[4].reset(MakeCaptureValueWrapper(&whole, description, &CHolder::GetReal, &CHolder::SetReal,
                                                  nullptr, nullptr));
        wrappers[5].reset(MakeCaptureValueWrapper(&whole, description, &CHolder::GetNumber,
                                                  &CHolder::SetNumber, nullptr, nullptr));
        wrappers[6] = MakeField(&fields, &GetFlag, &SetFlag);
        wrappers[7] = MakeField(&fields, &GetInt32, &SetInt32);
        wrappers[8] = MakeField(&fields, &GetInt64, &SetInt64);
        wrappers[9] = MakeField(&fields, &GetMode, &SetMode);
        wrappers[10] = MakeField(&fields, &GetReal, &SetReal);
        wrappers[11] = MakeField(&fields, &GetNumber, &SetNumber);
    }
};

// The double that is written and what each field must hold afterwards. There is no column for the
// double field, as it has to equal written itself.
struct ConversionRow
{
    double written;
    bool flag;
    int int32;
    std::int64_t int64;
    int mode;
    float real;
};

// Integers and enumerations: NaN writes nothing, other values are clamped
// to the setter's type and truncated; bool: true when not 0, NaN false.
TEST(WrapperConversionTest, BothKindsConvertWritesForEveryValueType)
{
    // Truncation goes toward zero, so -2.9 gives -2 and not -3. 1e12 exceeds the int range and
    // ends at INT32_MAX, yet fits an int64 unchanged. 0.4 gives true although its integer value is
    // 0, which shows that the bool is tested before any truncation. In the NaN row the integer
    // fields keep their starting 7.
    const ConversionRow rows[] = {
        {2.9, true, 2, 2, 2, 2.9f},
        {-2.9, true, -2, -2, -2, -2.9f},
        {1e12, true, INT32_MAX, 1000000000000LL, INT32_MAX, 1e12f},
        {-1e12, true, INT32_MIN, -1000000000000LL, INT32_MIN, -1e12f},
        {0.4, true, 0, 0, 0, 0.4f},
        {0.0, false, 0, 0, 0, 0.0f},
        {kNaN, false, 7, 7, 7, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const ConversionRow& row : rows)
    {
        SCOPED_TRACE(row.written);
        // A new set for each row puts every field back to 7; otherwise the NaN row would find what
        // the row before it left behind.
        CWrapperSet set;
        for (const auto& wrapper : set.wrappers)
        {
            // All six structure wrappers share one record, so a wrapper that wrote back a stale
            // structure would undo the fields written before it, and the checks below would show
            // it.
            wrapper->SetValue(row.written);
        }
        for (const CRecord* record : {&set.whole.record, &set.fields.record})
        {
            EXPECT_EQ(record->flag, row.flag);
            EXPECT_EQ(record->int32, row.int32);
            EXPECT_EQ(record->int64, row.int64);
            EXPECT_EQ(static_cast<int>(record->mode), row.mode);
            if (std::isnan(row.written))
            {
                EXPECT_TRUE(std::isnan(record->real));
                EXPECT_TRUE(std::isnan(record->number));
            }
            else
            {
                EXPECT_EQ(record->real, row.real);
                EXPECT_EQ(record->number, row.written);
            }
        }
    }
}

TEST(WrapperConversionTest, BothKindsReadTheObjectAnewEachTime)
{
    CWrapperSet set;
    for (CHolder* holder : {&set.whole, &set.fields})
    {
        // Changed behind the wrappers' backs after their construction, so a value cached at that
        // time would be found out.
        holder->record.flag = false;
        // No enumerator has the value 2, but the fixed underlying type makes it valid.
        holder->record.mode = static_cast<EMode>(2);
        holder->record.int64 = -5;
        // 0.25 is exact in float and double alike, so the comparison below needs no tolerance.
        holder->record.real = 0.25f;
    }
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(set.wrappers[kind * 6 + 0]->GetValue(), 0.0);
        EXPECT_EQ(set.wrappers[kind * 6 + 3]->GetValue(), 2.0);
        EXPECT_EQ(set.wrappers[kind * 6 + 2]->GetValue(), -5.0);
        EXPECT_EQ(set.wrappers[kind * 6 + 4]->GetValue(), 0.25);
    }
    // A second change after the first read rules out a value remembered from that read.
    set.fields.record.flag = true;
    EXPECT_EQ(set.wrappers[6]->GetValue(), 1.0);
}

TEST(WrapperConversionTest, AWriteOfOneFieldKeepsTheOthersAsReadJustBefore)
{
    CHolder holder;
    const auto int32 = MakeField(&holder, &GetInt32, &SetInt32);
    // Set after the wrapper was made: the write must take these values from the holder at the
    // moment of SetValue, not from an earlier copy.
    holder.record.int64 = 99;
    holder.record.real = 1.5f;
    int32->SetValue(41.7);
    EXPECT_EQ(holder.recordWrites, 1);
    // 41.7 is truncated to 41, while the other two fields arrive in the same structure just as
    // they were set above.
    EXPECT_EQ(holder.lastWritten.int32, 41);
    EXPECT_EQ(holder.lastWritten.int64, 99);
    EXPECT_EQ(holder.lastWritten.real, 1.5f);
    int32->SetValue(kNaN);
    EXPECT_EQ(holder.recordWrites, 1) << "a NaN integer write leaves the structure alone";
}

TEST(WrapperConversionTest, WithoutObjectBothKindsReadTheDescriptionsDefault)
{
    CParamInfo description;
    description.SetDefaultValue(3.5);
    // The cast gives the null pointer a class type, without which the template could not deduce
    // the holder from that argument.
    const std::unique_ptr<IConstCaptureParam> whole(Orvik::DataModel::MakeConstCaptureValueWrapper(
        static_cast<CHolder*>(nullptr), description, &CHolder::GetInt32, nullptr, nullptr));
    auto* field = new Field<int, int>(nullptr, &CHolder::GetRecord, &CHolder::SetRecord, &GetInt32, &SetInt32,
                                      nullptr, nullptr);
    // Takes ownership, while the raw pointer keeps the concrete type through which GetWritableInfo
    // is called.
    const std::unique_ptr<ICaptureParam> owner(field);
    field->GetWritableInfo().Copy(description);
    // The default comes back as 3.5 although the getter returns int, so it does not pass through
    // the conversion to the value type.
    EXPECT_EQ(whole->GetValue(), 3.5);
    EXPECT_EQ(field->GetValue(), 3.5);
    // With no object there is nowhere to store the 1, so the next read still gives the default.
    field->SetValue(1.0);
    EXPECT_EQ(field->GetValue(), 3.5);

    TConstCaptureValueWrapper<CHolder, IConstStringInfo, CStringInfo, const char*> text(
        nullptr, static_cast<const char* (CHolder::*)() const>(nullptr), nullptr, nullptr);
    // Before a default is set, the text wrapper returns an empty string and not a null pointer.
    EXPECT_STREQ(text.GetValue(), "");
    text.GetWritableInfo().SetDefaultValue("fallback");
    EXPECT_STREQ(text.GetValue(), "fallback");
}

// A target for TCommand: every notification that reaches the command adds one.
struct CCounter
{
    int count = 0;
    void Hit() { ++count; }
};

// An own provider fires at every write, equal or not; a given one is left
// to the object, which here fires only on a change.
TEST(WrapperConversionTest, NotificationWithOwnAndGivenProvider)
{
    for (bool fields : {false, true})
    {
        SCOPED_TRACE(fields);
        CHolder holder;
        const CParamInfo description;
        std::unique_ptr<ICaptureParam> own;
        std::unique_ptr<ICaptureParam> given;
        if (fields)
        {
            // This kind writes through SetRecord and the other through SetInt32; both fire the
            // holder's event only when int32 differs, so the same counts hold for both passes.
            own = MakeField(&holder, &GetInt32, &SetInt32);
            given = std::make_unique<Field<int, int>>(&holder, &CHolder::GetRecord, &CHolder::SetRecord,
                                                      &GetInt32, &SetInt32, &holder.changed, nullptr);
        }
        else
        {
            own.reset(MakeCaptureValueWrapper(&holder, description, &CHolder::GetInt32, &CHolder::SetInt32,
                                              nullptr, nullptr));
            given.reset(MakeCaptureValueWrapper(&holder, description, &CHolder::GetInt32, &CHolder::SetInt32,
                                                &holder.changed, nullptr));
        }
        CCounter ownCount;
        CCounter givenCount;
        Orvik::Core::TCommand<CCounter> ownHit(&ownCount, &CCounter::Hit);
        Orvik::Core::TCommand<CCounter> givenHit(&givenCount, &CCounter::Hit);
        own->GetValueChangedEvent().AddListener(&ownHit);
        given->GetValueChangedEvent().AddListener(&givenHit);
        own->SetValue(1.0);
        // An equal write on purpose: the wrapper's own event counts it, while the holder sees no
        // change and stays silent.
        own->SetValue(1.0);
        EXPECT_EQ(ownCount.count, 2);
        // The given wrapper listens on the holder's event, so it hears the change from 7 to 1
        // although the other wrapper made it.
        EXPECT_EQ(givenCount.count, 1) << "the holder fired once, on the change";
        given->SetValue(1.0);
        EXPECT_EQ(givenCount.count, 1);
        given->SetValue(5.0);
        EXPECT_EQ(givenCount.count, 2);
        // The reverse does not hold: writes made through the given wrapper do not reach the own
        // event of the other one.
        EXPECT_EQ(ownCount.count, 2);
        // The commands are destroyed before the wrappers and the holder, which were declared
        // earlier, so they have to be taken off the events first.
        own->GetValueChangedEvent().RemoveAllOf(&ownHit);
        given->GetValueChangedEvent().RemoveAllOf(&givenHit);
    }
}

// The own capture has no nesting count; a given one receives the calls.
TEST(WrapperConversionTest, CapturesWithoutNesting)
{
    CHolder holder;
    // Declared before the wrappers so that it outlives the last of them, which uses it.
    CCapture external;
    const std::unique_ptr<ICaptureParam> wrappers[] = {
        MakeField(&holder, &GetInt32, &SetInt32),
        std::unique_ptr<ICaptureParam>(MakeCaptureValueWrapper(&holder, CParamInfo(), &CHolder::GetInt32,
                                                               &CHolder::SetInt32, nullptr, nullptr)),
        std::make_unique<Field<int, int>>(&holder, &CHolder::GetRecord, &CHolder::SetRecord, &GetInt32,
                                          &SetInt32, nullptr, &external),
    };
    for (const auto& wrapper : wrappers)
    {
        CCounter begins;
        CCounter ends;
        Orvik::Core::TCommand<CCounter> begin(&begins, &CCounter::Hit);
        Orvik::Core::TCommand<CCounter> end(&ends, &CCounter::Hit);
        wrapper->GetBeginCaptureEvent().AddListener(&begin);
        wrapper->GetEndCaptureEvent().AddListener(&end);
        EXPECT_FALSE(wrapper->IsCaptured());
        wrapper->BeginCapture();
        // The second begin must neither fire again nor require a second end: after two begins and
        // two ends, each event has been counted once.
        wrapper->BeginCapture();
        EXPECT_TRUE(wrapper->IsCaptured());
        wrapper->EndCapture();
        wrapper->EndCapture();
        EXPECT_FALSE(wrapper->IsCaptured());
        EXPECT_EQ(begins.count, 1);
        EXPECT_EQ(ends.count, 1);
        wrapper->GetBeginCaptureEvent().RemoveAllOf(&begin);
        wrapper->GetEndCaptureEvent().RemoveAllOf(&end);
    }
    external.BeginCapture();
    // The capture is begun on the external object directly, without the wrapper, and the wrapper
    // still reports it.
    EXPECT_TRUE(wrappers[2]->IsCaptured()) << "reads go to the given capture";
    external.EndCapture();
}

// Text is parsed, clamped to the description's range and written; a text
// that does not parse writes nothing.
TEST(WrapperConversionTest, SetValueFromTextClampsToTheRange)
{
    struct Row
    {
        const char* text;
        int stored;
    };
    // The range is -10 to 100: 250 is cut to 100 and -40 to -10. 12.9 lies inside the range and
    // becomes 12 only when it is converted for the int setter. The last text does not parse, so
    // the starting 7 remains.
    const Row rows[] = {{"250", 100}, {"-40", -10}, {"12.9", 12}, {"twelve", 7}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        CHolder whole;
        CHolder fields;
        CParamInfo description(Orvik::DataModel::Objects::kParamTypeInteger, -10.0, 100.0, 0.0);
        description.SetValueToText(new Orvik::DataModel::Objects::CParamValueToText("%.0f", false, "{value}"),
                                   true);
        const std::unique_ptr<ICaptureParam> a(MakeCaptureValueWrapper(
            &whole, description, &CHolder::GetInt32, &CHolder::SetInt32, nullptr, nullptr));
        auto* field = new Field<int, int>(&fields, &CHolder::GetRecord, &CHolder::SetRecord, &GetInt32,
                                          &SetInt32, nullptr, nullptr);
        const std::unique_ptr<ICaptureParam> b(field);
        // The Field constructor takes no description, so the range and the text converter are
        // handed over here, and this must come before the text is written.
        field->GetWritableInfo().Copy(description);
        a->SetValueFromText(row.text);
        b->SetValueFromText(row.text);
        EXPECT_EQ(whole.record.int32, row.stored);
        EXPECT_EQ(fields.record.int32, row.stored);
    }
}

TEST(WrapperConversionTest, ValueAsTextAppendsTheUnit)
{
    CHolder holder;
    holder.record.int32 = 12;
    auto* field = new Field<int, int>(&holder, &CHolder::GetRecord, &CHolder::SetRecord, &GetInt32, &SetInt32,
                                      nullptr, nullptr);
    const std::unique_ptr<ICaptureParam> owner(field);
    field->GetWritableInfo().SetValueToText(
        new Orvik::DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
    // The returned array belongs to the caller; unique_ptr<char[]> releases it with delete[].
    const std::unique_ptr<char[]> bare(field->GetValueAsText());
    EXPECT_STREQ(bare.get(), "12");
    // The unit is set after the first reading, so the second one also shows that the text is built
    // anew, with a space before the unit.
    field->GetWritableInfo().SetUnit("px");
    const std::unique_ptr<char[]> withUnit(field->GetValueAsText());
    EXPECT_STREQ(withUnit.get(), "12 px");
}

// An object whose action runs itself once more.
class CReentrant
{
public:
    void Run()
    {
        ++runs;
        // Limits the recursion to one level: the first run executes the action again, and the
        // second finds runs at 2 and returns. The action pointer must be set before the first run.
        if (runs == 1)
        {
            action->Execute();
        }
    }
    Orvik::DataModel::Objects::TActionWrapper<CReentrant>* action = nullptr;
    int runs = 0;
};

TEST(WrapperConversionTest, AnActionExecutingItselfNotifiesTwice)
{
    CReentrant object;
    Orvik::DataModel::Objects::TActionWrapper<CReentrant> action(&object, &CReentrant::Run);
    // The action needs the object at construction, so the object can learn of the action only
    // afterwards.
    object.action = &action;
    CCounter executions;
    Orvik::Core::TCommand<CCounter> hit(&executions, &CCounter::Hit);
    action.GetExecutingChangedEvent().AddListener(&hit);
    action.Execute();
    EXPECT_EQ(object.runs, 2);
    EXPECT_EQ(executions.count, 2);
    // Once the inner and the outer execution have both returned, the action must not be left
    // marked as executing.
    EXPECT_FALSE(action.IsExecuting());
    action.GetExecutingChangedEvent().RemoveAllOf(&hit);
}
} // namespace
