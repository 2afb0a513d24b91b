/*
 * Exercises the wrappers that present plain plug-in values as parameters of type double, and the
 * helpers that bind member functions to events and timers. Each wrapper test builds a real or fake
 * source, wraps it, then writes on one side and reads on the other, so both the number conversion
 * and the routing of notifications are covered. The source is declared before its wrapper and so
 * is destroyed after it. Several tests run their rows on one source without resetting it, so the
 * order of the rows matters.
 */
#include "plugin/gui/tests/PluginGUITestSupport.h"

#include "plugin/CMIDICCSetting.h"
#include "plugin/TAtomicValue.h"
#include "plugin/gui/values/MemberBinding.h"
#include "plugin/gui/values/PluginValueWrappers.h"

#include "datamodel/objects/CParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeInteger;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of the integer conversion test: the number handed to the wrapper and the channel
// expected to stand in the setting afterwards.
struct WriteCase
{
    double written;
    int channel;
};

class ChannelWrites : public testing::TestWithParam<WriteCase>
{
};

// Integers are truncated toward zero after clamping to their type; a NaN
// writes nothing.
TEST_P(ChannelWrites, ReachTheSetterInItsType)
{
    CMIDICCSetting setting;
    // The start value 5 is no other row's result, so the NaN row can only pass if the write left
    // the channel alone.
    setting.SetChannel(5);
    std::unique_ptr<DataModel::ICaptureParam> wrapper(
        CreateParamValueWrapper(&setting, CParamInfo(kParamTypeInteger, 0.0, 16.0),
                                &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel, nullptr));
    wrapper->SetValue(GetParam().written);
    EXPECT_EQ(GetParam().channel, setting.GetChannel());
    // Every int fits a double exactly, so even the two limits can be compared without a tolerance.
    EXPECT_EQ(GetParam().channel, wrapper->GetValue());
}

// The clamp is to the range of int, not to the described range of 0 to 16: -1.5 arrives as -1, and
// 1e12 as the largest int.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelWrites,
                         testing::Values(WriteCase{2.7, 2}, WriteCase{-1.5, -1}, WriteCase{kNaN, 5},
                                         WriteCase{1e12, std::numeric_limits<int>::max()},
                                         WriteCase{-1e12, std::numeric_limits<int>::min()}));

TEST(ValueWrappers, BooleansAreTrueForEveryNumberButZeroAndNaN)
{
    CMIDICCSetting setting;
    std::unique_ptr<DataModel::ICaptureParam> wrapper(
        CreateParamValueWrapper(&setting, CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0),
                                &IMIDICCSetting::IsMIDIEnabled, &IMIDICCSetting::SetMIDIEnabled, nullptr));
    // The first element names std::pair so that the braced rows after it take the same type. NaN
    // follows a row that leaves the switch on, which shows that it is written as false and not
    // skipped as it is for integers.
    for (const auto& [written, expected] : {std::pair{0.5, true}, {0.0, false}, {-3.0, true}, {kNaN, false}})
    {
        wrapper->SetValue(written);
        EXPECT_EQ(expected, setting.IsMIDIEnabled()) << written;
    }
}

TEST(ValueWrappers, AFlagIsSetForEveryNumberButZeroAndNaNAndFollowsItsEvent)
{
    TAtomicValue<bool> flag(false);
    std::unique_ptr<DataModel::ICaptureParam> wrapper(
        CreateParamValueWrapper(&flag, CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0)));
    Testing::CCounter changed;
    wrapper->GetValueChangedEvent().AddListener(&changed);
    for (const auto& [written, expected] : {std::pair{0.5, true}, {0.0, false}, {-3.0, true}, {kNaN, false}})
    {
        wrapper->SetValue(written);
        EXPECT_EQ(expected, flag.GetValue()) << written;
        // The flag reads back as exactly 1 or 0, so the 0.5 and -3.0 written are not kept.
        EXPECT_EQ(expected ? 1.0 : 0.0, wrapper->GetValue()) << written;
    }
    // The loop's own writes have already been counted, so the check is relative. The NaN row left
    // the flag false, which makes the next write a real change.
    const int before = changed.count;
    flag.SetValue(true);
    EXPECT_EQ(before + 1, changed.count) << "a change made elsewhere is announced";
}

TEST(ValueWrappers, AResponseCurveIsWrittenAsItsClampedNumber)
{
    CMIDICCSetting setting;
    setting.SetCurve(DataModel::Objects::kCurveLinear);
    std::unique_ptr<DataModel::ICaptureParam> wrapper(
        CreateParamValueWrapper(&setting, CParamInfo(kParamTypeInteger, 0.0, 12.0, 6.0), &IMIDICCSetting::GetCurve,
                                &IMIDICCSetting::SetCurve, nullptr));
    EXPECT_EQ(6.0, wrapper->GetValue());
    // The rows share one setting and run in order: NaN expects -1 because the row before it left
    // -1 there. Moving a row changes what NaN must find.
    const struct
    {
        double written;
        int curve;
    } rows[] = {{2.7, 2}, {-1.5, -1}, {kNaN, -1}, {1e12, std::numeric_limits<int>::max()}, {8.0, 8}};
    for (const auto& row : rows)
    {
        wrapper->SetValue(row.written);
        EXPECT_EQ(row.curve, static_cast<int>(setting.GetCurve())) << row.written;
    }
    // Attached after the rows so that their writes are not counted.
    Testing::CCounter changed;
    wrapper->GetValueChangedEvent().AddListener(&changed);
    setting.SetCurve(DataModel::Objects::kCurveExp);
    EXPECT_EQ(1, changed.count) << "the setting's own change is announced";
}

TEST(ValueWrappers, AParameterUnderAnotherDescriptionSharesItsValueEventAndGestures)
{
    DataModel::Objects::CCaptureParam param;
    // Gives the parameter the same maximum as the new description, so that 2.5 and 4.0 lie below
    // both.
    param.GetWritableInfo().SetMax(10.0);
    std::unique_ptr<DataModel::ICaptureParam> wrapper(
        CreateParamValueWrapper(&param, CParamInfo(DataModel::Objects::kParamTypeReal, 0.0, 10.0, 3.0, "Level")));
    EXPECT_STREQ("Level", wrapper->GetInfo().GetName());
    Testing::CCounter changed;
    wrapper->GetValueChangedEvent().AddListener(&changed);
    wrapper->SetValue(2.5);
    EXPECT_EQ(2.5, param.GetValue());
    param.SetValue(4.0);
    EXPECT_EQ(4.0, wrapper->GetValue());
    // One notification for the write through the wrapper and one for the write to the parameter
    // itself, both coming from the parameter's event.
    EXPECT_EQ(2, changed.count);
    wrapper->BeginCapture();
    EXPECT_TRUE(param.IsCaptured());
    wrapper->EndCapture();
    EXPECT_FALSE(param.IsCaptured());

    // The cast picks the overload, since a bare nullptr would fit several pointer types. With no
    // parameter behind it, the wrapper reads the description's default of 3.
    std::unique_ptr<DataModel::ICaptureParam> none(CreateParamValueWrapper(
        static_cast<DataModel::Objects::CCaptureParam*>(nullptr), CParamInfo(kParamTypeInteger, 0.0, 10.0, 3.0)));
    EXPECT_EQ(3.0, none->GetValue());
}

TEST(ValueWrappers, AnIntegerValueIsReadAndFollowed)
{
    TAtomicValue<int> count(7);
    std::unique_ptr<DataModel::IConstCaptureParam> wrapper(CreateConstParamValueWrapper(
        &count, CParamInfo(kParamTypeInteger, 0.0, 64.0), &count.GetValueChangedEvent()));
    EXPECT_EQ(7.0, wrapper->GetValue());
    Testing::CCounter changed;
    wrapper->GetValueChangedEvent().AddListener(&changed);
    // The value -2 lies outside the described 0 to 64 and is still read back as it is: reading
    // does not clamp.
    count.SetValue(-2);
    EXPECT_EQ(1, changed.count);
    EXPECT_EQ(-2.0, wrapper->GetValue());
}

TEST(ValueWrappers, APositionStaysInItsRange)
{
    Testing::CFakeTransport transport;
    std::unique_ptr<DataModel::ICaptureParam> wrapper(
        CreateParamValueWrapper(&transport, CParamInfo(kParamTypeInteger, 0.0, 1e308),
                                &ITransportControl::GetPosition, &ITransportControl::SetPosition));
    // The limit has to be applied before the cast, because converting a double beyond the range of
    // std::int64_t is undefined. The huge described maximum keeps the description from being the
    // limit that acts here.
    wrapper->SetValue(1e300);
    EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), transport.position);
    wrapper->SetValue(44100.9);
    EXPECT_EQ(44100, transport.position);
}

// With neither object nor event, the wrapper's own event reports the writes, but nothing stores
// them: after 7 has been written twice, the default 4 is still read.
TEST(ValueWrappers, WithoutObjectReadTheDefaultAndStillNotify)
{
    std::unique_ptr<DataModel::ICaptureParam> wrapper(CreateParamValueWrapper(
        static_cast<ITransportControl*>(nullptr), CParamInfo(kParamTypeInteger, 1.0, 32.0, 4.0),
        &ITransportControl::GetTimeSignatureTop, &ITransportControl::SetTimeSignatureTop, nullptr));
    Testing::CCounter changed;
    wrapper->GetValueChangedEvent().AddListener(&changed);
    EXPECT_EQ(4.0, wrapper->GetValue());
    wrapper->SetValue(7.0);
    wrapper->SetValue(7.0);
    EXPECT_EQ(2, changed.count) << "every write notifies, changed or not";
    EXPECT_EQ(4.0, wrapper->GetValue());
}

TEST(ValueWrappers, TheOwnEventAnnouncesOnlyWritesThroughTheWrapper)
{
    Testing::CFakeTransport transport;
    std::unique_ptr<DataModel::ICaptureParam> wrapper(
        CreateParamValueWrapper(&transport, CParamInfo(kParamTypeInteger, 0.0, 1e308),
                                &ITransportControl::GetPosition, &ITransportControl::SetPosition));
    Testing::CCounter changed;
    wrapper->GetValueChangedEvent().AddListener(&changed);
    // Set directly in the fake, past the wrapper, so no event fires. The next read still gives 10
    // because it goes through the getter and not to a stored copy.
    transport.position = 10;
    EXPECT_EQ(0, changed.count);
    EXPECT_EQ(10.0, wrapper->GetValue());
    wrapper->SetValue(11.0);
    EXPECT_EQ(1, changed.count);
}

// The two loads differ, so a wrapper that called the wrong getter would be noticed.
TEST(ValueWrappers, ACpuMeterReadsItsLoads)
{
    Testing::CFakeCpuMeter meter;
    std::unique_ptr<DataModel::IConstCaptureParam> load(
        CreateConstParamValueWrapper(&meter, CParamInfo(), &ICpuMeter::GetCpuLoad));
    std::unique_ptr<DataModel::IConstCaptureParam> peak(
        CreateConstParamValueWrapper(&meter, CParamInfo(), &ICpuMeter::GetCpuPeak));
    EXPECT_EQ(0.25, load->GetValue());
    EXPECT_EQ(0.5, peak->GetValue());
}

// Target of the bound calls; the total runs on through the event part and the timer part of the
// test.
struct CBound
{
    void Hit() { ++hits; }
    int hits = 0;
};

TEST(MemberBinding, BindsMembersToEventsAndTimers)
{
    CBound bound;
    Core::CEventProvider event;
    Core::ICommand* listener = AddMemberListener(event, &bound, &CBound::Hit);
    event.Notify();
    EXPECT_EQ(1, bound.hits);
    // The pointer returned by the binding is the handle for removal. The second Notify must then
    // leave the count at 1.
    event.RemoveListener(listener, true);
    event.Notify();
    EXPECT_EQ(1, bound.hits);

    TestSupport::CManualTimerProvider timers;
    Core::ICommand* timer = StartMemberTimer(timers, 20, &bound, &CBound::Hit);
    EXPECT_EQ(20, timers.IntervalOf(timer));
    timers.Tick();
    EXPECT_EQ(2, bound.hits);
    timers.StopTimer(timer, true);

    // The cast is needed because C cannot be deduced from a bare nullptr. The timer count of 0
    // below covers both the stopped timer and this refused one.
    EXPECT_EQ(nullptr, AddMemberListener(event, static_cast<CBound*>(nullptr), &CBound::Hit));
    EXPECT_EQ(nullptr, StartMemberTimer(timers, 20, static_cast<CBound*>(nullptr), &CBound::Hit));
    EXPECT_EQ(0u, timers.TimerCount());
}
} // namespace
} // namespace Orvik::Audio::Plugin
