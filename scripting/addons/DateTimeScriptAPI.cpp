/*
 * Registers the script type "datetime" over the add-on's CDateTime, with wrappers that check
 * ranges before the add-on computes. Dates and times are held to fixed bounds, and additions and
 * subtractions are first worked out in 128-bit nanoseconds by MayAdd. A refused constructor or
 * arithmetic operation sets a script exception, while a refused setter answers false. The wrappers
 * take the object as their last parameter, to match the calling convention they are registered
 * with.
 */
#include "scripting/addons/DateTimeScriptAPI.h"

#include "scripting/binding/ScriptBinding.h"

#include <datetime.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>

namespace Orvik::AngelScriptEngine
{
namespace DateTimeOperations
{
namespace
{
using Clock = std::chrono::system_clock;
using Nanoseconds = std::chrono::nanoseconds;

constexpr const char* kOutOfRange = "datetime out of range";
// Dates whose every instant lies inside the clock's range, in any time zone.
constexpr unsigned kFirstYear = 1678;
// Signed 64-bit nanoseconds reach about 292 years either side of 1970, from within 1677 to within
// 2262, so these are the first and last complete years.
constexpr unsigned kLastYear = 2261;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// The add-on keeps its time point protected; a member pointer taken here
// reads it in any instance.
struct STimePoint : CDateTime
{
    // Protected access requires naming the member through the derived class. The pointer still has
    // the type of a CDateTime member, because tp is declared there, and so it applies to objects
    // that are not an STimePoint.
    static constexpr Clock::time_point CDateTime::*kMember = &STimePoint::tp;
};

// The 128-bit result lets callers add or subtract two instants without overflow, and the cast
// makes the count nanoseconds whatever the clock's own tick is.
__int128 NanosecondsOf(const CDateTime& self)
{
    return std::chrono::duration_cast<Nanoseconds>((self.*STimePoint::kMember).time_since_epoch()).count();
}

void Raise()
{
    // Outside a running script there is no active context, and the refusal then shows only in what
    // the caller returns.
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException(kOutOfRange);
    }
}

bool DateInRange(asUINT year, asUINT month, asUINT day)
{
    // Only the year has a lower bound here; a zero month or a 31 February passes on to the
    // add-on's setDate. Negative script values arrive as huge unsigned ones and fail the upper
    // bounds.
    return year >= kFirstYear && year <= kLastYear && month <= 12 && day <= 31;
}

bool TimeInRange(asUINT hour, asUINT minute, asUINT second)
{
    return hour <= 23 && minute <= 59 && second <= 60;
}

// Whether the add-on may add the seconds: they fit its product in
// nanoseconds, and the instant stays within the clock.
bool MayAdd(const CDateTime& self, __int128 seconds)
{
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    // The first test keeps the product within 64 bits: at most 9223372036 seconds either way. The
    // second tests the resulting instant. From the start of 2020, 1577836800 seconds after the
    // epoch, adding 9000000000 passes the first but makes 10577836800 seconds, beyond a clock of
    // 64-bit nanoseconds.
    if (seconds > kMost / kNanosecondsPerSecond || seconds < kLeast / kNanosecondsPerSecond)
    {
        return false;
    }
    const __int128 after = NanosecondsOf(self) + seconds * kNanosecondsPerSecond;
    return after <= std::chrono::duration_cast<Nanoseconds>(Clock::duration::max()).count() &&
           after >= std::chrono::duration_cast<Nanoseconds>(Clock::duration::min()).count();
}

void Construct(CDateTime* memory)
{
    new (memory) CDateTime();
}

void ConstructCopy(const CDateTime& other, CDateTime* memory)
{
    new (memory) CDateTime(other);
}

void ConstructSet(asUINT year, asUINT month, asUINT day, asUINT hour, asUINT minute, asUINT second,
                  CDateTime* memory)
{
    // The object is made before the check, so the engine's raw memory holds a constructed value
    // even when the exception is raised.
    new (memory) CDateTime();
    if (!DateInRange(year, month, day) || !TimeInRange(hour, minute, second))
    {
        Raise();
        return;
    }
    memory->setDate(year, month, day);
    memory->setTime(hour, minute, second);
}

bool SetDate(asUINT year, asUINT month, asUINT day, CDateTime& self)
{
    // The range test comes first and short-circuits, so refused values never reach the add-on and
    // the object keeps its date.
    return DateInRange(year, month, day) && self.setDate(year, month, day);
}

bool SetTime(asUINT hour, asUINT minute, asUINT second, CDateTime& self)
{
    return TimeInRange(hour, minute, second) && self.setTime(hour, minute, second);
}

std::int64_t Difference(const CDateTime& other, const CDateTime& self)
{
    // As the add-on computes it, without its overflow between far instants.
    return std::int64_t((NanosecondsOf(self) - NanosecondsOf(other)) / kNanosecondsPerSecond);
}

CDateTime Add(std::int64_t seconds, const CDateTime& self)
{
    if (!MayAdd(self, seconds))
    {
        // The exception does not leave this function by itself; a value must still be returned,
        // and it is the unchanged instant.
        Raise();
        return self;
    }
    return self + seconds;
}

CDateTime Subtract(std::int64_t seconds, const CDateTime& self)
{
    // Widening comes before the negation, because the lowest int64 has no positive counterpart in
    // 64 bits.
    if (!MayAdd(self, -__int128(seconds)))
    {
        Raise();
        return self;
    }
    return self - seconds;
}

CDateTime& AddAssign(std::int64_t seconds, CDateTime& self)
{
    if (!MayAdd(self, seconds))
    {
        Raise();
        return self;
    }
    return self += seconds;
}

CDateTime& SubtractAssign(std::int64_t seconds, CDateTime& self)
{
    if (!MayAdd(self, -__int128(seconds)))
    {
        // A refused assignment leaves the object as it was and still answers a reference to it.
        Raise();
        return self;
    }
    return self -= seconds;
}

CDateTime& Assign(const CDateTime& other, CDateTime& self)
{
    return self = other;
}

bool Equals(const CDateTime& other, const CDateTime& self)
{
    return self == other;
}

int Compare(const CDateTime& other, const CDateTime& self)
{
    // Scripts derive their ordering operators from the sign of this result.
    return self < other ? -1 : self == other ? 0 : 1;
}

asUINT Year(const CDateTime& self)
{
    return self.getYear();
}
asUINT Month(const CDateTime& self)
{
    return self.getMonth();
}
asUINT Day(const CDateTime& self)
{
    return self.getDay();
}
asUINT Hour(const CDateTime& self)
{
    return self.getHour();
}
asUINT Minute(const CDateTime& self)
{
    return self.getMinute();
}
asUINT Second(const CDateTime& self)
{
    return self.getSecond();
}
} // namespace
} // namespace DateTimeOperations

int RegisterDateTimeScriptAPI(asIScriptEngine& engine)
{
    using namespace DateTimeOperations;
    // As a POD value type it is copied as plain bytes and needs no destructor behaviour. The type
    // traits tell the engine how native functions pass and return the class by value, as Add does.
    int result = engine.RegisterObjectType("datetime", sizeof(CDateTime),
                                           asOBJ_VALUE | asOBJ_POD | asGetTypeTraits<CDateTime>());
    // The default arguments belong to the script declaration: datetime(2020, 1, 1) reaches
    // ConstructSet with hour, minute and second all 0.
    const struct
    {
        asEBehaviours behaviour;
        SScriptFunction function;
    } behaviours[] = {
        {asBEHAVE_CONSTRUCT, {"void f()", ORVIK_SCRIPT_OBJ_LAST(Construct)}},
        {asBEHAVE_CONSTRUCT, {"void f(const datetime &in)", ORVIK_SCRIPT_OBJ_LAST(ConstructCopy)}},
        {asBEHAVE_CONSTRUCT,
         {"void f(uint, uint, uint, uint = 0, uint = 0, uint = 0)", ORVIK_SCRIPT_OBJ_LAST(ConstructSet)}},
    };
    for (const auto& entry : behaviours)
    {
        result = std::min(result, RegisterBehaviour(engine, "datetime", entry.behaviour, entry.function));
    }
    // An error is a negative code, and taking the minimum keeps one while the remaining
    // registrations still run. The opAdd_r entry reuses Add so that a number may stand on the
    // left, as in 5 + d.
    result = std::min(
        result, RegisterMethods(
                    engine, "datetime",
                    {
                        {"datetime &opAssign(const datetime &in)", ORVIK_SCRIPT_OBJ_LAST(Assign)},
                        {"uint get_year() const property", ORVIK_SCRIPT_OBJ_LAST(Year)},
                        {"uint get_month() const property", ORVIK_SCRIPT_OBJ_LAST(Month)},
                        {"uint get_day() const property", ORVIK_SCRIPT_OBJ_LAST(Day)},
                        {"uint get_hour() const property", ORVIK_SCRIPT_OBJ_LAST(Hour)},
                        {"uint get_minute() const property", ORVIK_SCRIPT_OBJ_LAST(Minute)},
                        {"uint get_second() const property", ORVIK_SCRIPT_OBJ_LAST(Second)},
                        {"bool setDate(uint year, uint month, uint day)", ORVIK_SCRIPT_OBJ_LAST(SetDate)},
                        {"bool setTime(uint hour, uint minute, uint second)", ORVIK_SCRIPT_OBJ_LAST(SetTime)},
                        {"int64 opSub(const datetime &in) const", ORVIK_SCRIPT_OBJ_LAST(Difference)},
                        {"datetime opAdd(int64 seconds) const", ORVIK_SCRIPT_OBJ_LAST(Add)},
                        {"datetime opAdd_r(int64 seconds) const", ORVIK_SCRIPT_OBJ_LAST(Add)},
                        {"datetime &opAddAssign(int64 seconds)", ORVIK_SCRIPT_OBJ_LAST(AddAssign)},
                        {"datetime opSub(int64 seconds) const", ORVIK_SCRIPT_OBJ_LAST(Subtract)},
                        {"datetime opSub_r(int64 seconds) const", ORVIK_SCRIPT_OBJ_LAST(Subtract)},
                        {"datetime &opSubAssign(int64 seconds)", ORVIK_SCRIPT_OBJ_LAST(SubtractAssign)},
                        {"bool opEquals(const datetime &in) const", ORVIK_SCRIPT_OBJ_LAST(Equals)},
                        {"int opCmp(const datetime &in) const", ORVIK_SCRIPT_OBJ_LAST(Compare)},
                    }));
    // A successful type registration may answer a positive id, which is cut to 0 here, so the
    // caller sees either 0 or a negative error.
    return std::min(result, 0);
}
} // namespace Orvik::AngelScriptEngine
