/*
 * Checks the holders that stand between a plug-in's inputs and outputs and the code that edits or
 * shows them. An input is built from a description, starts dirty, and on a real change replaces
 * its reference-counted item; the replaced item waits in a retired list until a purge finds no
 * other holder. Outputs go the other way: they point at values supplied from outside and announce
 * changes only when flushed.
 */
#include "plugin/CaptureObjectFactories.h"

#include "datamodel/tests/NotificationCounter.h"

#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "dsp/CBaseCoreDSPFilter.h"
#include "math/CConstantFunction.h"
#include "system/CCriticalSection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using DataModel::Testing::NotificationCounter;

Audio::DSP::CStringInfos OneString(const char* text)
{
    Audio::DSP::CStringInfos infos;
    infos.GetElements().SetSize(1, true);
    infos.GetElements().GetData()[0] = DataModel::Objects::CStringInfo("S", nullptr, text);
    return infos;
}

Audio::DSP::CCurveInfos OneCurve()
{
    Audio::DSP::CCurveInfos infos;
    infos.GetElements().SetSize(1, true);
    infos.GetElements().GetData()[0] = DataModel::Objects::CCurveInfo("C");
    return infos;
}

TEST(InputCaptureFactory, StartsWithTheDefaultAndDirty)
{
    System::CCriticalSection lock;
    CInputStrings strings;
    strings.Build(OneString("hello"), &lock);
    ASSERT_EQ(strings.GetCount(), 1);
    EXPECT_STREQ(strings[0].GetValue(), "hello");
    EXPECT_TRUE(strings[0].IsDirty());
    // CreateValue makes a separate array that the caller must free with delete[], so its address
    // has to differ from that of the held text.
    const std::unique_ptr<char[]> copy(strings[0].CreateValue());
    EXPECT_STREQ(copy.get(), "hello");
    EXPECT_NE(copy.get(), strings[0].GetValue());
}

TEST(InputCaptureFactory, EqualValuesChangeNothing)
{
    CInputStrings strings;
    strings.Build(OneString("a"), nullptr);
    // A new input is dirty from the start; without this the check for a clean flag below would
    // fail.
    strings[0].ClearDirty();
    NotificationCounter changes(strings[0].GetValueChangedEvent());
    strings[0].SetValue("a");
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(strings[0].IsDirty());
    strings[0].SetValue("b");
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(strings[0].IsDirty());

    // Curves compare by identity: another object is a change, installed as a copy.
    CInputCurves curves;
    curves.Build(OneCurve(), nullptr);
    NotificationCounter curveChanges(curves[0].GetValueChangedEvent());
    const Math::CConstantFunction other(3.0);
    curves[0].SetValue(other);
    EXPECT_EQ(curveChanges.count, 1);
    EXPECT_NE(&curves[0].GetValue(), &other);
    EXPECT_EQ(curves[0].GetValue().Evaluate(0.0), 3.0);
    curves[0].SetValue(curves[0].GetValue());
    EXPECT_EQ(curveChanges.count, 1);
}

TEST(InputCaptureFactory, AdoptingTakesTheObjectAndRetiresAnEqualOne)
{
    Audio::DSP::CCustomPropertyInfos infos;
    infos.GetElements().SetSize(1, true);
    CInputCustomProperties properties;
    properties.Build(infos, nullptr);
    NotificationCounter changes(properties[0].GetValueChangedEvent());
    // Empty values are all equal: the adopted one is destroyed by the purge
    // (the leak checker would see it otherwise) and nothing changes.
    auto* const empty = new DataModel::Objects::CEmptyDynamicPropertyValue();
    properties[0].Adopt(empty);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(properties[0].GetRetiredCount(), 0);

    CInputCurves curves;
    curves.Build(OneCurve(), nullptr);
    auto* const object = new Math::CConstantFunction(2.0);
    curves[0].Adopt(object);
    // Unlike SetValue, Adopt installs the very object it is given. The property owns it from then
    // on, so the test must not delete it.
    EXPECT_EQ(&curves[0].GetValue(), object);
}

TEST(InputCaptureFactory, AReplacedItemLivesUntilItsLastOtherHolderDropsIt)
{
    CInputStrings strings;
    strings.Build(OneString("first"), nullptr);
    auto* const held = strings[0].GetItem();
    // This second reference keeps the old item alive: SetValue retires it, and the first Purge has
    // to leave it there. After Release the next Purge finds no other holder and drops it, so the
    // retired count goes 1, 1, 0.
    held->AddRef();
    strings[0].SetValue("second");
    EXPECT_EQ(strings[0].GetRetiredCount(), 1);
    EXPECT_STREQ(held->Get(), "first");
    strings[0].Purge();
    EXPECT_EQ(strings[0].GetRetiredCount(), 1);
    held->Release();
    strings[0].Purge();
    EXPECT_EQ(strings[0].GetRetiredCount(), 0);
}

TEST(InputCaptureFactory, ARestrictedPurgeIgnoresOtherThreads)
{
    CInputStrings strings;
    strings.Build(OneString("first"), nullptr);
    strings[0].RestrictPurgeToCurrentThread();
    // Each thread is joined before the count is read, which orders the accesses. Nobody else holds
    // the old item, so only the thread restriction keeps it retired until this thread purges.
    std::thread([&] { strings[0].SetValue("second"); }).join();
    EXPECT_EQ(strings[0].GetRetiredCount(), 1);
    std::thread([&] { strings[0].Purge(); }).join();
    EXPECT_EQ(strings[0].GetRetiredCount(), 1);
    strings[0].Purge();
    EXPECT_EQ(strings[0].GetRetiredCount(), 0);
}

TEST(InputCaptureFactory, CapturesDoNotNest)
{
    CInputStrings strings;
    strings.Build(OneString(""), nullptr);
    NotificationCounter begun(strings[0].GetBeginCaptureEvent());
    NotificationCounter ended(strings[0].GetEndCaptureEvent());
    // Of the five calls two take effect: the first end has no capture to close, the second begin
    // finds one open, and the last end comes after it was closed. Hence one event of each sort.
    strings[0].EndCapture();
    strings[0].BeginCapture();
    strings[0].BeginCapture();
    EXPECT_TRUE(strings[0].IsCaptured());
    strings[0].EndCapture();
    strings[0].EndCapture();
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(ended.count, 1);
}

TEST(OutputCaptureFactory, PointsAtTheFilterValueAndNotifiesOnFlush)
{
    Audio::DSP::CStringInfos infos = OneString("");
    const char* values[] = {"meter"};
    struct CValues : Containers::IConstValueVector<const char*>
    {
        const char** values;
        int GetCount() const override { return 1; }
        // Returns the stored pointer itself, so the test can tell by address that the output
        // points at the given value instead of copying it.
        const char* GetAt(int index) const override { return values[index]; }
    } vector;
    vector.values = values;
    System::CCriticalSection lock;
    COutputStrings strings;
    strings.Build(infos, vector, &lock);
    EXPECT_EQ(strings[0].GetValue(), values[0]);
    NotificationCounter changes(strings[0].GetValueChangedEvent());
    NotificationCounter holderChanges(strings[0].GetHolderChangedEvent());
    // The first flush announces the initial value; the second has nothing new and stays silent.
    strings[0].Flush();
    EXPECT_EQ(changes.count, 1);
    strings[0].Flush();
    EXPECT_EQ(changes.count, 1);
    // A change reported with the same text still notifies once.
    char same[] = "meter";
    strings[0].Point(same);
    strings[0].Flush();
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(holderChanges.count, 0);
    const std::unique_ptr<char[]> copy(strings[0].CreateValue());
    EXPECT_STREQ(copy.get(), "meter");
}
} // namespace
