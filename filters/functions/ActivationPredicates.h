#pragma once

#include <array>

namespace Orvik::Audio::DSP::Functions
{
// The predicates an aggregate binds a member's bypass to: given the
// parameter's value, true when the member runs. NaN makes every one false.
using ActivationPredicate = bool (*)(double);

// value != 0 (false for either zero).
bool IsNonZero(double value);

// value > K.
template <int K> bool IsGreaterThan(double value)
{
    return value > K;
}

// Entry k is IsGreaterThan<k>, k = 0 to 8: the first n slots of a bank run
// while its count parameter is n when slot k is bound with entry k.
inline constexpr std::array<ActivationPredicate, 9> kSlotActivationTable = {
    &IsGreaterThan<0>, &IsGreaterThan<1>, &IsGreaterThan<2>, &IsGreaterThan<3>, &IsGreaterThan<4>,
    &IsGreaterThan<5>, &IsGreaterThan<6>, &IsGreaterThan<7>, &IsGreaterThan<8>};
} // namespace Orvik::Audio::DSP::Functions
