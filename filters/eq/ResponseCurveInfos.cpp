/*
 * Describes the axes of the response curves that the equalizer filters publish: frequency across,
 * and linear gain, decibels or phase upwards. One builder serves both lists, so the curves they
 * have in common stay identical in order and range.
 */
#include "filters/eq/ResponseCurveInfos.h"

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeReal;

CCurveInfos MakeCurves(bool withPhase)
{
    const CParamInfo frequency(kParamTypeReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
    const CParamInfo linearGain(kParamTypeReal, 0.01, 100.0, 1.0, "Gain", "", "");
    const CParamInfo decibels(kParamTypeReal, -40.0, 40.0, 0.0, "Gain", "dB", "");
    const CParamInfo phase(kParamTypeReal, 0.0, 1.0, 0.0, "Phase", "", "");
    CCurveInfos list;
    // Sized first because the entries are assigned through the raw data pointer; index 2 exists
    // only with the phase curve.
    list.GetElements().SetSize(withPhase ? 3 : 2, true);
    list.GetElements().GetData()[0] =
        CCurveInfo("Frequency Response (Gain)", "", frequency, linearGain, nullptr);
    list.GetElements().GetData()[1] =
        CCurveInfo("Frequency Response (Gain dB)", "", frequency, decibels, nullptr);
    if (withPhase)
    {
        list.GetElements().GetData()[2] =
            CCurveInfo("Frequency Response (Phase)", "", frequency, phase, nullptr);
    }
    return list;
}
} // namespace

const CCurveInfos& ButterworthResponseCurves()
{
    // Built on the first call; later calls return the same list.
    static const CCurveInfos curves = MakeCurves(false);
    return curves;
}

const CCurveInfos& BiquadResponseCurves()
{
    static const CCurveInfos curves = MakeCurves(true);
    return curves;
}
} // namespace Orvik::Audio::DSP::Filters
