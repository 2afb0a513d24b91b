#pragma once

#include "filters/CGain.h"
#include "filters/CSpectrumAnalyzer.h"
#include "filters/convolution/CConvolver.h"
#include "filters/eq/CBiquadBandsRun.h"
#include "filters/eq/CButterworthHighPassFilter.h"
#include "filters/eq/CButterworthLowPassFilter.h"
#include "filters/eq/CHighShelfFilter.h"
#include "filters/eq/CLowShelfFilter.h"
#include "filters/eq/CPeakFilter.h"
#include "filters/eq/CSimpleEQSettings.h"

#include "dsp/CFilterChain.h"

#include "math/CFunctionsComposition.h"
#include "math/TFunctionsOperation.h"

#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// A parametric equalizer ("EQ"): a chain of low cut, low shelf, peak bands,
// high shelf, high cut, gain, convolver and spectrum analyser, held by value.
// Each band runs only while its gain (or slope) is not 0. It publishes its
// overall magnitude response in dB as its curve 0, and the linear response
// as a function an owner can multiply with others. Consecutive cuts, shelf
// and peak bands settled on (no fade, no glide) run a block in one pass.
class CSimpleEQ : public CFilterChain
{
public:
    explicit CSimpleEQ(const CSimpleEQSettings& settings = CSimpleEQSettings());
    // Members copied from the other's; the chain's exports built again.
    CSimpleEQ(const CSimpleEQ& other);
    CSimpleEQ& operator=(const CSimpleEQ&) = delete;

    IFilter* Clone() const override { return new CSimpleEQ(*this); }
    // The chain's, then the response operands re-pointed at the members'
    // current curves; the response curve is flagged when one of them changed.
    void UpdateOutputData() override;

    int GetResponseCurveIndex() const { return m_responseCurveIndex; }
    // The linear magnitude response (the product of the members' responses).
    const Math::IFunction& GetResponseFunction() const { return m_response; }

protected:
    int ProcessItems(int i, const ProcessContext& context,
                     const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                     int outputCount) override;

private:
    void BuildGraph(int channels);
    // The single-section band that is member i, or null.
    CBiquadFilter* BandAt(int i) const;
    // The cut that is member i, or null.
    CButterworthFilter* CutAt(int i) const;
    bool IsPassMember(int i) const { return BandAt(i) != nullptr || CutAt(i) != nullptr; }
    // Whether member i, a band or a cut, can join a pass from the side
    // (inputs, inputCount) to the chain's outputs.
    bool CanRunInPass(int i, const ProcessContext& context,
                      const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                      int outputCount) const;
    // Hands member i's settled block to the pass; false, with nothing done,
    // for a block it must run on its own.
    bool TakeSettledBlock(int i, const ProcessContext& memberContext);
    void RebuildResponseOperands();
    // Calls f(member, curve) for each linear response, in operand order.
    template <class F> void ForEachResponse(F&& f);

    CGain m_gain;
    CButterworthHighPassFilter m_lowCut;
    CLowShelfFilter m_lowShelf;
    std::vector<CPeakFilter> m_peaks;
    CHighShelfFilter m_highShelf;
    CButterworthLowPassFilter m_highCut;
    CConvolver m_convolver;
    CSpectrumAnalyzer m_analyzer;
    Math::CProductOperation m_response;
    Math::CFunctionsComposition m_responseDecibels;
    int m_responseCurveIndex = 0;
    // The single-section band of each member, or null.
    std::vector<CBiquadFilter*> m_bandItems;
    // The cut of each member, or null.
    std::vector<CButterworthFilter*> m_cutItems;
    CBiquadBandsRun m_bandsRun;
};
} // namespace Orvik::Audio::DSP::Filters
