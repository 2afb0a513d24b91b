#pragma once

namespace Orvik::DataModel::Objects
{
// The response curves of MIDI CC assignments, in the order of
// GetResponseCurveFunctions; their stored names are those of kCurveNames.
enum EParamValueCurve : int
{
    kCurveLog3 = 0,
    kCurveLog2,
    kCurveLog1,
    kCurveLog0,
    kCurveSquareRoot,
    kCurveLog,
    kCurveLinear,
    kCurveExp,
    kCurveSquare,
    kCurveExp0,
    kCurveExp1,
    kCurveExp2,
    kCurveExp3,
    kCurveCount
};
} // namespace Orvik::DataModel::Objects
