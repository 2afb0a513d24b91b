/*
 * Designs a peaking band for the biquad base. PeakPoint maps both parameter values and ramp
 * increments to a ramp point, and Design turns the current point into one normalised section.
 */
#include "filters/eq/CPeakFilter.h"

#include "filters/eq/EqParamTexts.h"

#include "datamodel/objects/CLogPositionMapper.h"
#include "dsp/CFilterProductInfo.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
const CParamInfos& PeakParams()
{
    using DataModel::Objects::CLogPositionMapper;
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::kParamTypeReal;
    // Built once for all instances. The order of the entries is the index order that ToPoint and
    // ToStep read.
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(3, true);
        list.GetElements().GetData()[0] =
            CParamInfo(kParamTypeReal, 20.0, 22000.0, 650.0, "Frequency", "Hz", "", MakeSIValueToText(),
                       new CLogPositionMapper(kParamTypeReal, 20.0, 22000.0));
        list.GetElements().GetData()[1] =
            CParamInfo(kParamTypeReal, 0.01, 5.0, 1.0, "Bandwidth", "Oct", "", MakeSIValueToText(),
                       new CLogPositionMapper(kParamTypeReal, 0.01, 5.0));
        list.GetElements().GetData()[2] =
            CParamInfo(kParamTypeReal, -40.0, 40.0, 0.0, "Gain", "dB", "", MakeSignedValueToText());
        return list;
    }();
    return params;
}

// At 48000 Hz, 650 Hz, 1 octave and 6 dB give an angle of 0.0851, a width of 0.5 and an amplitude
// of 1.413. The amplitude is the square root of the centre gain, hence 40 and not 20.
CBiquadFilter::RampPoint PeakPoint(double frequency, double bandwidth, double gain, double invSampleRate)
{
    return {frequency * 2.0 * std::numbers::pi * invSampleRate, bandwidth * 0.5, std::pow(10.0, gain / 40.0)};
}
} // namespace

CPeakFilter::CPeakFilter(int channels) : CBiquadFilter(channels)
{
    SetInputParamsInfo(PeakParams());
}

const IConstFilterProductInfo& CPeakFilter::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Peak Filter", "1.0", "Copyright Tarnwell Audio",
                                         "", 13, "");
    return info;
}

CBiquadFilter::RampPoint CPeakFilter::ToPoint(const Containers::IConstValueVector<double>& values) const
{
    return PeakPoint(values.GetAt(0), values.GetAt(1), values.GetAt(2), GetInvSampleRate());
}

CBiquadFilter::RampPoint CPeakFilter::ToStep(const Containers::IConstValueVector<double>& increments) const
{
    // The same mapping fits increments: angle and width have no offset, and the power turns added
    // decibels into a factor. A gain step of 0 gives the factor 1.
    return PeakPoint(increments.GetAt(0), increments.GetAt(1), increments.GetAt(2), GetInvSampleRate());
}

Algorithm::BiquadSection<double> CPeakFilter::Design(const RampPoint& point) const
{
    const double s = std::sin(point.angle);
    const double k = std::cos(point.angle);
    const double alpha = s * point.width;
    const double amplitude = point.amplitude;
    // Scales the section so that its leading denominator term is 1. At 0 dB the amplitude is 1,
    // numerator and denominator match and the signal passes unchanged.
    const double n = 1.0 / (1.0 + alpha / amplitude);
    Algorithm::BiquadSection<double> section;
    section.b0 = (1.0 + alpha * amplitude) * n;
    section.b1 = -2.0 * k * n;
    section.b2 = (1.0 - alpha * amplitude) * n;
    // The feedback terms are stored negated.
    section.a1 = 2.0 * k * n;
    section.a2 = -(1.0 - alpha / amplitude) * n;
    return section;
}
} // namespace Orvik::Audio::DSP::Filters
