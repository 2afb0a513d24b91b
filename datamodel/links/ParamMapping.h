#pragma once

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;

// Maps a value x of the parameter described by from onto the parameter
// described by to, through the curve f. Normalised: the position of x on
// from goes through f, is mirrored as 1 - y when reversed, and becomes the
// value of that position on to. Otherwise y = f(x), mirrored within to's
// range as (max + min) - y when reversed.
double MapParamValue(double x, const IConstParamInfo& from, const IConstParamInfo& to,
                     const Math::IFunction& f, bool normalized, bool reversed);

// The inverse of MapParamValue with the inverse curve: maps a value x of the
// parameter described by to back onto from. Reversal is undone before the
// inverse curve (on to's positions, or mirrored within to's range).
double MapParamValueBack(double x, const IConstParamInfo& to, const IConstParamInfo& from,
                         const Math::IFunction& inverse, bool normalized, bool reversed);
} // namespace Orvik::DataModel::Objects
