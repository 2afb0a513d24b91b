/*
 * Builds an equalizer as a filter chain: low cut, low shelf, peaks, high shelf, high cut, gain,
 * convolver and analyzer. BuildGraph registers the members with the chain and exports their
 * parameters and curves. While processing, ProcessItems gathers neighbouring cuts and bands whose
 * parameters are settled into m_bandsRun, which runs them in one pass, and sends the others
 * through the chain's own path. UpdateOutputData combines the members' curves into one response.
 */
#include "filters/eq/CSimpleEQ.h"

#include "filters/eq/EqParamTexts.h"
#include "filters/functions/ActivationPredicates.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/IOConfigurationChoice.h"

#include "datamodel/objects/CLogPositionMapper.h"
#include "foundation/core/TextUtilities.h"
#include "math/SharedFunctions.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeReal;

// Curves besides the bands': gain, low cut, low shelf, convolver, high shelf, high cut.
constexpr int kFixedResponses = 6;
// Chain items besides the bands.
constexpr int kFixedItems = 7;

const CFilterProductInfo& EqualizerProductInfo()
{
    static const CFilterProductInfo info("Tarnwell Audio", "EQ", "1.0", "Copyright Tarnwell Audio",
                                         "Parametric Equalizer", 13, "");
    return info;
}

// Geometric steps between 100 Hz and 2 kHz, two significant digits.
double BandFrequency(int band, int bands)
{
    // Dividing by bands + 1 keeps the peaks strictly between the two ends, which are the shelves'
    // default frequencies. Band 2 of 3 gives t = 0.5, so 447.2 Hz, rounded to 450.
    const double t = static_cast<double>(band) / (bands + 1);
    return CoreUtilities::RoundToSignificantDigits(std::pow(100.0, 1.0 - t) * std::pow(2000.0, t), 2);
}

CParamInfo FrequencyDescription(const char* name, double defaultValue)
{
    return CParamInfo(kParamTypeReal, 20.0, 22000.0, defaultValue, name, "Hz", "", MakeSIValueToText(),
                      new DataModel::Objects::CLogPositionMapper(kParamTypeReal, 20.0, 22000.0));
}

// Allows 10 octaves where the peak filter's own description ends at 5.
CParamInfo BandwidthDescription(const char* name)
{
    return CParamInfo(kParamTypeReal, 0.01, 10.0, 1.0, name, "Oct", "", MakeSIValueToText(),
                      new DataModel::Objects::CLogPositionMapper(kParamTypeReal, 0.01, 10.0));
}
} // namespace

// A negative band count is taken as 0. BuildGraph hands out the addresses of the peaks, so m_peaks
// has its final size before that call and must not reallocate later.
CSimpleEQ::CSimpleEQ(const CSimpleEQSettings& settings)
    : CFilterChain(std::max(settings.bands, 0) + kFixedItems),
      m_gain({settings.channels, -40.0, 40.0, "%+.1f"}), m_lowCut(settings.channels, 20),
      m_lowShelf(settings.channels),
      m_peaks(static_cast<std::size_t>(std::max(settings.bands, 0)), CPeakFilter(settings.channels)),
      m_highShelf(settings.channels), m_highCut(settings.channels, 20), m_convolver(settings.channels),
      m_analyzer(settings.channels, 20.0, 22000.0, -120.0, true, -1.0, true)
{
    BuildGraph(settings.channels);
}

// The members are copied with their settings, but the graph is built anew, because its items have
// to point to this object's members and not to those of the other.
CSimpleEQ::CSimpleEQ(const CSimpleEQ& other)
    : IFilter(), CFilterChain(static_cast<int>(other.m_peaks.size()) + kFixedItems), m_gain(other.m_gain),
      m_lowCut(other.m_lowCut), m_lowShelf(other.m_lowShelf), m_peaks(other.m_peaks),
      m_highShelf(other.m_highShelf), m_highCut(other.m_highCut), m_convolver(other.m_convolver),
      m_analyzer(other.m_analyzer)
{
    BuildGraph(GetIOConfiguration(other.GetProcessInfo(), -1).GetInputs().GetCount());
}

// Visits the members whose curves form the overall response, with the index of the curve to use.
// The visiting order sets the operand index, and the number of visits has to equal the peak count
// plus kFixedResponses. Cuts and bands give their linear curve; the conversion to decibels comes
// once, at the end.
template <class F> void CSimpleEQ::ForEachResponse(F&& f)
{
    f(static_cast<IFilter&>(m_gain), 0);
    f(static_cast<IFilter&>(m_lowCut), 0);
    f(static_cast<IFilter&>(m_lowShelf), 0);
    f(static_cast<IFilter&>(m_convolver), 1);
    for (CPeakFilter& peak : m_peaks)
    {
        f(static_cast<IFilter&>(peak), 0);
    }
    f(static_cast<IFilter&>(m_highShelf), 0);
    f(static_cast<IFilter&>(m_highCut), 0);
}

// The order of the AddFilter calls is the order of the chain. The calls named after the last
// filter refer to the one added just before, so each filter's exports have to follow its own
// AddFilter.
void CSimpleEQ::BuildGraph(int channels)
{
    SetProductInfo(EqualizerProductInfo());
    SetProcessInfo(MakeChannelsProcessInfo(std::max(channels, 0)));

    const CCurveInfo response("Input SimpleEQ", "",
                              CParamInfo(kParamTypeReal, 20.0, 22000.0, 0.0, "Freq", "Hz"),
                              CParamInfo(kParamTypeReal, -40.0, 40.0, 0.0, "Gain", "dB"), nullptr);
    m_responseCurveIndex = AddOutputCurve(response);
    ReserveInputParams(18);

    m_bandItems.clear();
    m_cutItems.clear();
    auto addCut = [this](CButterworthFilter* cut)
    {
        const int item = AddFilter(cut, false);
        // The list is indexed by chain item, with null for the items between that are not cuts.
        // Writing to back() relies on item indices that grow from call to call.
        m_cutItems.resize(static_cast<std::size_t>(item) + 1, nullptr);
        m_cutItems.back() = cut;
    };
    addCut(&m_lowCut);
    SetLastFilterEnableParam(ExportLastFilterParams("LC ", "", nullptr), &Functions::IsNonZero);
    ExportLastFilterOutputCurve(1, nullptr);

    auto addBand = [this](CBiquadFilter* band)
    {
        const int item = AddFilter(band, false);
        m_bandItems.resize(static_cast<std::size_t>(item) + 1, nullptr);
        m_bandItems.back() = band;
    };
    addBand(&m_lowShelf);
    const CParamInfo lowShelfFrequency = FrequencyDescription("LS Frequency", 100.0);
    ExportLastFilterParamAs(0, &lowShelfFrequency);
    // The shelf's gain also serves as its switch: 0 dB does nothing, so the item is enabled just
    // for a non-zero value. The peaks and the high shelf do the same.
    SetLastFilterEnableParam(ExportLastFilterParam(1, "LS ", "", nullptr), &Functions::IsNonZero);
    ExportLastFilterOutputCurve(1, nullptr);

    const int bands = static_cast<int>(m_peaks.size());
    for (int k = 1; k <= bands; ++k)
    {
        // Even the largest int fits: "P2147483647 " takes 13 bytes with its terminator.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "P%d ", k);
        addBand(&m_peaks[static_cast<std::size_t>(k - 1)]);
        const CParamInfo frequency =
            FrequencyDescription((std::string(prefix) + "Frequency").c_str(), BandFrequency(k, bands));
        ExportLastFilterParamAs(0, &frequency);
        const CParamInfo bandwidth = BandwidthDescription((std::string(prefix) + "Bandwidth").c_str());
        ExportLastFilterParamAs(1, &bandwidth);
        SetLastFilterEnableParam(ExportLastFilterParam(2, prefix, "", nullptr), &Functions::IsNonZero);
        ExportLastFilterOutputCurve(1, nullptr);
    }

    addBand(&m_highShelf);
    // The peaks, two shelves and two cuts: as many entries as a single pass can gather.
    m_bandsRun.Reserve(bands + 4, channels);
    const CParamInfo highShelfFrequency = FrequencyDescription("HS Frequency", 2000.0);
    ExportLastFilterParamAs(0, &highShelfFrequency);
    SetLastFilterEnableParam(ExportLastFilterParam(1, "HS ", "", nullptr), &Functions::IsNonZero);
    ExportLastFilterOutputCurve(1, nullptr);

    addCut(&m_highCut);
    SetLastFilterEnableParam(ExportLastFilterParams("HC ", "", nullptr), &Functions::IsNonZero);
    ExportLastFilterOutputCurve(1, nullptr);

    AddFilter(&m_gain, false);
    ExportLastFilterParams("", "", nullptr);

    const int convolverItem = AddFilter(&m_convolver, false);
    ExportLastFilterCustomProperty(0, nullptr);

    AddFilter(&m_analyzer, false);
    AddLastFilterBypassParam("Analysis", false, nullptr);
    ExportLastFilterOutputCurve(0, nullptr);

    const auto& convolverParams = m_convolver.GetInputParamsInfo();
    // The analyzer is the last filter by now, so the convolver has to be named by its item. This
    // places its two parameters after the bypass parameter added above.
    ExportFilterParamAs(convolverItem, 0, convolverParams.GetAt(0));
    ExportFilterParamAs(convolverItem, 1, convolverParams.GetAt(1));

    m_response.SetCount(bands + kFixedResponses);
    m_responseDecibels.SetCount(2);
    RebuildResponseOperands();
    SetOwnOutputCurve(m_responseCurveIndex, &m_responseDecibels);
}

// Null for a cut and for items past the high shelf, so callers can tell the kind of item by the
// result.
CBiquadFilter* CSimpleEQ::BandAt(int i) const
{
    return i < static_cast<int>(m_bandItems.size()) ? m_bandItems[static_cast<std::size_t>(i)] : nullptr;
}

CButterworthFilter* CSimpleEQ::CutAt(int i) const
{
    return i < static_cast<int>(m_cutItems.size()) ? m_cutItems[static_cast<std::size_t>(i)] : nullptr;
}

// Checks without changing anything whether the item may join the shared pass. The pass reads and
// writes one stream per channel, so the input, output, item and cut channel counts have to agree
// and every stream needs samples. An item whose bypass manager does not run it straight has to
// take the chain's path.
bool CSimpleEQ::CanRunInPass(int i, const ProcessContext& context,
                             const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                             int outputCount) const
{
    if (!IsPassMember(i) || GetChannelCount() != outputCount ||
        outputCount > m_bandsRun.GetChannelCapacity() || context.outputs == nullptr ||
        context.outputs->GetCount() < outputCount || inputs == nullptr || inputCount != outputCount ||
        inputs->GetCount() < outputCount)
    {
        return false;
    }
    const ChannelCounts channels = GetItemChannels(i);
    if (channels.inputs != outputCount || channels.outputs != outputCount)
    {
        return false;
    }
    if (CButterworthFilter* cut = CutAt(i);
        cut != nullptr && cut->GetAlgorithm().GetChannelCount() != outputCount)
    {
        return false;
    }
    for (int c = 0; c < outputCount; ++c)
    {
        IAudioStream* stream = context.outputs->GetAt(c);
        const IAudioStream* input = inputs->GetAt(c);
        if (stream == nullptr || stream->GetSamples() == nullptr || input == nullptr ||
            input->GetConstSamples() == nullptr)
        {
            return false;
        }
    }
    const CFilterItem& item = GetItem(i);
    return !item.bypassManager || item.bypassManager->RunsFilterStraight();
}

// Returns the index of the first item not handled here. With pass members 0 to 4 and a ramp on 2,
// items 0 and 1 run together, 2 alone, then 3 and 4 together, and the result is 5.
int CSimpleEQ::ProcessItems(int i, const ProcessContext& context,
                            const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                            int outputCount)
{
    if (!IsPassMember(i) || context.outputs == nullptr)
    {
        return CFilterChain::ProcessItems(i, context, inputs, inputCount, outputCount);
    }
    // Each member's block changes are split in chain order as the chain
    // does; a member that fades or glides runs on its own after the members
    // gathered before it. The first member to run hears the side given, the
    // rest the outputs.
    const auto runPass = [&]
    {
        if (!m_bandsRun.IsEmpty())
        {
            m_bandsRun.Process(*inputs, *context.outputs, outputCount, context.samples);
            inputs = context.outputs;
            inputCount = outputCount;
        }
    };
    int next = i;
    for (; IsPassMember(next); ++next)
    {
        CFilterItem& item = GetItem(next);
        ProcessContext memberContext = context;
        memberContext.variations = SplitChanges(item, context);
        // The test has to stand first: TakeSettledBlock already applies the block's start values,
        // which must not happen for an item that then runs through the chain.
        if (CanRunInPass(next, context, inputs, inputCount, outputCount) &&
            TakeSettledBlock(next, memberContext))
        {
            if (item.bypassManager)
            {
                // The item did not go through its bypass manager for this block, so the manager is
                // told of the samples.
                item.bypassManager->NoteStraightBlock(context.samples);
            }
            if (context.variations != nullptr)
            {
                // The member has taken its changes by now, so the scratch values are given back
                // before the next member's are split.
                GetScratchVariations().ReleaseValues();
            }
            continue;
        }
        // The members gathered so far come earlier in the chain, so their result has to be in the
        // outputs before this item reads it.
        runPass();
        RunSplitItem(next, memberContext.variations, context, inputs, inputCount, outputCount);
        inputs = context.outputs;
        inputCount = outputCount;
    }
    // Runs what was gathered after the last item that ran alone, or all members if none did.
    runPass();
    return next;
}

// Expects an item that is a cut or a band. On false nothing has been added to the run and the
// member has not taken the block.
bool CSimpleEQ::TakeSettledBlock(int i, const ProcessContext& memberContext)
{
    if (CButterworthFilter* cut = CutAt(i))
    {
        if (!cut->TakeSettledBlock(memberContext))
        {
            return false;
        }
        m_bandsRun.AddCut(cut->GetSettledAlgorithm());
        return true;
    }
    // The section comes back separately because the band also takes the block's end values, after
    // which its own coefficients may belong to the next block. A cut refuses a block with such end
    // values, so its live algorithm can be used directly.
    Algorithm::BiquadSection<double> section;
    if (!BandAt(i)->TakeSettledBlock(memberContext, section))
    {
        return false;
    }
    m_bandsRun.Add(section, BandAt(i)->GetStates());
    return true;
}

// Binds the operands to the curves the members give at the moment, so it runs again at every
// output update and not just when the graph is built.
void CSimpleEQ::RebuildResponseOperands()
{
    int operand = 0;
    ForEachResponse([&](IFilter& member, int curve)
                    { m_response.SetFunction(operand++, &member.GetOutputCurvesValues().GetAt(curve)); });
    m_responseDecibels.SetFunction(0, &m_response);
    m_responseDecibels.SetFunction(1, &Math::GetTodBFunction());
}

void CSimpleEQ::UpdateOutputData()
{
    CFilterChain::UpdateOutputData();
    RebuildResponseOperands();
    bool changed = false;
    // Goes through all members even after a change is found, so that no flag stays set and reports
    // the same change again at the next update. The cast is needed because the members hand out
    // their flags as const.
    ForEachResponse(
        [&](IFilter& member, int curve)
        {
            Core::IDirty& flag = const_cast<Core::IDirty&>(*member.GetOutputCurvesDirty().GetAt(curve));
            changed = changed || flag.IsDirty();
            flag.ClearDirty();
        });
    if (changed)
    {
        GetOutputCurvesFlags().GetAt(m_responseCurveIndex)->SetDirty();
    }
}
} // namespace Orvik::Audio::DSP::Filters
