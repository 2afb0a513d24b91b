/*
 * Tests the wrappers that present an object's getter and setter as a capture value. The tests
 * write and read through a wrapper and then look at the plain object behind it, which shows how
 * values convert between double and the property's type. Others cover a wrapper with no object,
 * who raises the change event, how captures nest, and where the description's range applies. The
 * object, and an event passed in, are borrowed and have to outlive the wrapper.
 */
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

#include "datamodel/objects/CStringInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace
{
using Orvik::Core::CEventProvider;
using Orvik::Core::ICapture;
using Orvik::DataModel::ICaptureParam;
using Orvik::DataModel::IConstCaptureParam;
using Orvik::DataModel::MakeCaptureValueWrapper;
using Orvik::DataModel::MakeConstCaptureValueWrapper;
using Orvik::DataModel::TCaptureValueWrapper;
using Orvik::DataModel::Objects::CParamInfo;
using Orvik::DataModel::Objects::CStringInfo;
using Orvik::DataModel::Objects::IConstStringInfo;

constexpr double kWrittenNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kWrittenInfinity = std::numeric_limits<double>::infinity();

// The fixed 16-bit type gives the enumeration its own limits, and lets it hold values with no
// named enumerator, such as the clamped 32767.
enum class EMode : std::int16_t
{
    kOff = 0,
    kSeven = 7
};

// An object with one property of each setter type; every property starts at
// 7 so that a write that did not happen shows.
class CProperties
{
public:
    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    int GetInt() const { return int32; }
    void SetInt(int value) { int32 = value; }
    std::int64_t GetInt64() const { return int64; }
    void SetInt64(std::int64_t value) { int64 = value; }
    EMode GetMode() const { return mode; }
    void SetMode(EMode value) { mode = value; }
    float GetFloat() const { return real; }
    void SetFloat(float value) { real = value; }
    const char* GetText() const { return text.c_str(); }
    void SetText(const char* value) { text = value; }

    // Public so that the tests can set and check the stored values without going through a
    // wrapper.
    bool flag = false;
    int int32 = 7;
    std::int64_t int64 = 7;
    EMode mode = EMode::kSeven;
    float real = 7.0f;
    std::string text = "seven";
};

// A written double and what each property must hold afterwards; mode is kept as its underlying
// integer because most results have no enumerator.
struct ConversionRow
{
    double written;
    bool flag;
    int int32;
    std::int64_t int64;
    std::int16_t mode;
    float real;
};

// 1e300 clamps to each type's maximum; a NaN leaves integers and
// enumerations as they were and makes a bool false.
TEST(CaptureValueWrapperTest, WritesConvertForEverySetterType)
{
    // Must equal the starting value in CProperties, since it stands for a write that left the
    // property alone.
    constexpr int kKept = 7;
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. A bool tests for non-zero
    // instead: 0.5 is true although it gives the integer 0. The last row lies just above the
    // 64-bit maximum of about 9.22e18, where an unclamped conversion would be undefined, while a
    // float can still hold it.
    const ConversionRow rows[] = {
        {0.5, true, 0, 0, 0, 0.5f},
        {-0.0, false, 0, 0, 0, -0.0f},
        {kWrittenNaN, false, kKept, kKept, kKept, std::numeric_limits<float>::quiet_NaN()},
        {kWrittenInfinity, true, INT32_MAX, INT64_MAX, INT16_MAX, std::numeric_limits<float>::infinity()},
        {-kWrittenInfinity, true, INT32_MIN, INT64_MIN, INT16_MIN, -std::numeric_limits<float>::infinity()},
        {1e300, true, INT32_MAX, INT64_MAX, INT16_MAX, FLT_MAX},
        {-1e300, true, INT32_MIN, INT64_MIN, INT16_MIN, -FLT_MAX},
        {-2.9, true, -2, -2, -2, -2.9f},
        {2.9, true, 2, 2, 2, 2.9f},
        {9.3e18, true, INT32_MAX, INT64_MAX, INT16_MAX, 9.3e18f},
    };
    const CParamInfo description;
    for (const ConversionRow& row : rows)
    {
        SCOPED_TRACE(row.written);
        CProperties object;
        // The flag starts as the opposite of the expected result, so a missing write shows for
        // true and false alike.
        object.flag = !row.flag;
        // Five wrappers share one object, each bound to a different property, so one written value
        // is checked against every numeric setter type in a single pass.
        const std::unique_ptr<ICaptureParam> wrappers[] = {
            std::unique_ptr<ICaptureParam>(MakeCaptureValueWrapper(
                &object, description, &CProperties::GetFlag, &CProperties::SetFlag, nullptr, nullptr)),
            std::unique_ptr<ICaptureParam>(MakeCaptureValueWrapper(&object, description, &CProperties::GetInt,
                                                                   &CProperties::SetInt, nullptr, nullptr)),
            std::unique_ptr<ICaptureParam>(MakeCaptureValueWrapper(
                &object, description, &CProperties::GetInt64, &CProperties::SetInt64, nullptr, nullptr)),
            std::unique_ptr<ICaptureParam>(MakeCaptureValueWrapper(
                &object, description, &CProperties::GetMode, &CProperties::SetMode, nullptr, nullptr)),
            std::unique_ptr<ICaptureParam>(MakeCaptureValueWrapper(
                &object, description, &CProperties::GetFloat, &CProperties::SetFloat, nullptr, nullptr)),
        };
        for (const auto& wrapper : wrappers)
        {
            wrapper->SetValue(row.written);
        }
        EXPECT_EQ(object.flag, row.flag);
        EXPECT_EQ(object.int32, row.int32);
        EXPECT_EQ(object.int64, row.int64);
        EXPECT_EQ(static_cast<std::int16_t>(object.mode), row.mode);
        // A NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(row.real))
        {
            EXPECT_TRUE(std::isnan(object.real));
        }
        else
        {
            EXPECT_EQ(object.real, row.real);
            // -0.0 and 0.0 compare equal, so only the sign bit shows that the negative zero
            // survived.
            EXPECT_EQ(std::signbit(object.real), std::signbit(row.real));
        }
    }
}

// The opposite direction, through read only wrappers that take a getter and no setter.
TEST(CaptureValueWrapperTest, ReadsConvertTheGettersResult)
{
    CProperties object;
    object.flag = true;
    object.int64 = -5;
    // A quarter is exact in both float and double, so the comparison below needs no tolerance.
    object.real = 0.25f;
    const CParamInfo description;
    const std::unique_ptr<IConstCaptureParam> flag(
        MakeConstCaptureValueWrapper(&object, description, &CProperties::GetFlag, nullptr, nullptr));
    const std::unique_ptr<IConstCaptureParam> int64(
        MakeConstCaptureValueWrapper(&object, description, &CProperties::GetInt64, nullptr, nullptr));
    const std::unique_ptr<IConstCaptureParam> mode(
        MakeConstCaptureValueWrapper(&object, description, &CProperties::GetMode, nullptr, nullptr));
    const std::unique_ptr<IConstCaptureParam> real(
        MakeConstCaptureValueWrapper(&object, description, &CProperties::GetFloat, nullptr, nullptr));
    EXPECT_EQ(flag->GetValue(), 1.0);
    EXPECT_EQ(int64->GetValue(), -5.0);
    // The mode was not set above, so this is the starting enumerator kSeven converted to its
    // number.
    EXPECT_EQ(mode->GetValue(), 7.0);
    EXPECT_EQ(real->GetValue(), 0.25);
}

// A wrapper may have no object at all. Reading then falls back on the description, and writing
// reaches no setter but still tells the listeners.
TEST(CaptureValueWrapperTest, WithoutObjectReadsTheDefaultAndWritesOnlyNotify)
{
    CParamInfo description;
    description.SetMax(10.0);
    // Set after the maximum of 10, so the default of 3 is already within the upper bound when it
    // is stored.
    description.SetDefaultValue(3.0);
    // The class is named explicitly because a bare nullptr gives the compiler no object type to
    // deduce.
    const std::unique_ptr<ICaptureParam> wrapper(MakeCaptureValueWrapper<CProperties>(
        nullptr, description, &CProperties::GetInt, &CProperties::SetInt, nullptr, nullptr));
    int notified = 0;
    struct Count : Orvik::Core::ICommand
    {
        int* count;
        void Execute() override { ++*count; }
    } listener;
    listener.count = &notified;
    wrapper->GetValueChangedEvent().AddListener(&listener);
    EXPECT_EQ(wrapper->GetValue(), 3.0);
    // There is nowhere to store the 4, so only the notification can be observed.
    wrapper->SetValue(4.0);
    EXPECT_EQ(notified, 1);
}

struct CNotificationCounter : Orvik::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};

// With no event given, the wrapper raises its own after a write. With one given, the wrapper only
// exposes it, and raising it is up to the object's setter.
TEST(CaptureValueWrapperTest, OwnEventFiresOnEveryWriteAGivenOneIsLeftToTheObject)
{
    CProperties object;
    const CParamInfo description;
    const std::unique_ptr<ICaptureParam> own(MakeCaptureValueWrapper(
        &object, description, &CProperties::GetInt, &CProperties::SetInt, nullptr, nullptr));
    // Declared before the wrapper that borrows it, so it is destroyed later.
    CEventProvider objectEvent;
    const std::unique_ptr<ICaptureParam> given(MakeCaptureValueWrapper(
        &object, description, &CProperties::GetInt, &CProperties::SetInt, &objectEvent, nullptr));
    CNotificationCounter ownCount;
    CNotificationCounter givenCount;
    own->GetValueChangedEvent().AddListener(&ownCount);
    given->GetValueChangedEvent().AddListener(&givenCount);
    own->SetValue(2.0);
    own->SetValue(2.0);
    // The NaN leaves the integer at 2 and the write before it repeated the same value, yet both
    // notify: the event marks a write, not a change.
    own->SetValue(kWrittenNaN);
    given->SetValue(5.0);
    EXPECT_EQ(ownCount.count, 3);
    // The 5 goes through SetInt, which raises nothing, so the given event stays quiet.
    EXPECT_EQ(givenCount.count, 0);
    // Compared by address: the wrapper has to hand out the very event it was given, not a copy or
    // a relay.
    EXPECT_EQ(&given->GetValueChangedEvent(), &objectEvent);
}

// Captures do not nest. The second begin and the second end change nothing and send nothing, so a
// single end closes the gesture however many begins came before.
TEST(CaptureValueWrapperTest, OwnCaptureBracketsOneGestureAtATime)
{
    CProperties object;
    const CParamInfo description;
    const std::unique_ptr<ICaptureParam> wrapper(MakeCaptureValueWrapper(
        &object, description, &CProperties::GetInt, &CProperties::SetInt, nullptr, nullptr));
    CNotificationCounter begins;
    CNotificationCounter ends;
    wrapper->GetBeginCaptureEvent().AddListener(&begins);
    wrapper->GetEndCaptureEvent().AddListener(&ends);
    wrapper->BeginCapture();
    wrapper->BeginCapture();
    // Checked after two begins; the two ends that follow are as many as would be needed if
    // captures were counted.
    EXPECT_TRUE(wrapper->IsCaptured());
    wrapper->EndCapture();
    wrapper->EndCapture();
    EXPECT_FALSE(wrapper->IsCaptured());
    // Two calls but one notification, so listeners see matching begin and end events.
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 1);
}

// The range limits text input only; code that calls SetValue has to keep to the range itself.
TEST(CaptureValueWrapperTest, TextInputIsClampedToTheDescriptionButSetValueIsNot)
{
    CProperties object;
    CParamInfo description(1, 0.0, 1000000.0);
    const std::unique_ptr<ICaptureParam> wrapper(MakeCaptureValueWrapper(
        &object, description, &CProperties::GetInt, &CProperties::SetInt, nullptr, nullptr));
    wrapper->SetValueFromText("2000000");
    // The text 2000000 exceeds the maximum of 1000000 and is stored as that maximum.
    EXPECT_EQ(object.int32, 1000000);
    wrapper->SetValueFromText("not a number");
    // Text that is no number leaves the earlier value in place instead of writing zero or the
    // default.
    EXPECT_EQ(object.int32, 1000000);
    wrapper->SetValue(2000000.0);
    // The same number that was cut as text arrives whole, since it also fits an int.
    EXPECT_EQ(object.int32, 2000000);
}

// For strings the wrapper type is spelled out and built directly, and no description is passed to
// its constructor.
TEST(CaptureValueWrapperTest, StringWrapperPassesTheTextThrough)
{
    using Wrapper =
        TCaptureValueWrapper<CProperties, IConstStringInfo, CStringInfo, const char*, const char*>;
    CProperties object;
    Wrapper wrapper(&object, &CProperties::GetText, &CProperties::SetText, nullptr, nullptr);
    EXPECT_STREQ(wrapper.GetValue(), "seven");
    wrapper.SetValueFromText("eight");
    EXPECT_EQ(object.text, "eight");
    // The returned text is an array that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<char[]> text(wrapper.GetValueAsText());
    EXPECT_STREQ(text.get(), "eight");

    Wrapper detached(nullptr, &CProperties::GetText, &CProperties::SetText, nullptr, nullptr);
    // The description is reached through the wrapper itself, and its default is what a wrapper
    // without object reads.
    detached.GetWritableInfo().SetDefaultValue("none");
    EXPECT_STREQ(detached.GetValue(), "none");
}
} // namespace
