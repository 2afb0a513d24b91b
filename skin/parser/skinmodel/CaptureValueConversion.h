#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace Orvik::DataModel
{
// The number a wrapped getter's result reads as: false and true as 0 and 1,
// integers and enumerations as themselves, floats widened.
template <class V> double CaptureValueToDouble(V value)
{
    if constexpr (std::is_same_v<V, bool>)
    {
        return value ? 1.0 : 0.0;
    }
    else if constexpr (std::is_enum_v<V>)
    {
        return static_cast<double>(static_cast<std::underlying_type_t<V>>(value));
    }
    else
    {
        return static_cast<double>(value);
    }
}

// The argument a wrapped setter of type S receives for a written number, or
// none when nothing is to be written. Every conversion is defined for every
// double:
// - bool: true exactly when the value is not 0 (a NaN gives false);
// - integers and enumerations: a NaN writes nothing; other values are clamped
//   to the range of the setter's own type (an enumeration's underlying type),
//   then truncated toward zero;
// - float: rounded to the nearest float, finite values beyond the float
//   range clamped to the largest float of their sign;
// - double: unchanged.
template <class S> std::optional<S> CaptureValueFromDouble(double value)
{
    if constexpr (std::is_same_v<S, bool>)
    {
        return !std::isnan(value) && value != 0.0;
    }
    else if constexpr (std::is_enum_v<S>)
    {
        // Only an enumeration with a fixed underlying type holds every value
        // of that type; another one must be wrapped by its enumerators.
        static_assert(requires { S{std::underlying_type_t<S>{}}; },
                      "an enumeration set from a number needs a fixed underlying type");
        const auto number = CaptureValueFromDouble<std::underlying_type_t<S>>(value);
        if (!number)
        {
            return std::nullopt;
        }
        return static_cast<S>(*number);
    }
    else if constexpr (std::is_integral_v<S>)
    {
        if (std::isnan(value))
        {
            return std::nullopt;
        }
        // The largest value's double may round up past it (2^63 for 64 bits),
        // so the comparisons are inclusive.
        constexpr double lowest = static_cast<double>(std::numeric_limits<S>::lowest());
        constexpr double highest = static_cast<double>(std::numeric_limits<S>::max());
        if (value <= lowest)
        {
            return std::numeric_limits<S>::lowest();
        }
        if (value >= highest)
        {
            return std::numeric_limits<S>::max();
        }
        return static_cast<S>(value);
    }
    else if constexpr (std::is_same_v<S, float>)
    {
        constexpr double largest = static_cast<double>(std::numeric_limits<float>::max());
        if (std::isfinite(value) && std::fabs(value) > largest)
        {
            return value > 0.0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        }
        return static_cast<float>(value);
    }
    else
    {
        static_assert(std::is_same_v<S, double>,
                      "a setter takes bool, an integer, an enumeration, float or double");
        return value;
    }
}
} // namespace Orvik::DataModel
