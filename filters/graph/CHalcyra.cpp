/*
 * Builds one nested filter graph when constructed, then feeds it blocks whose host channels are
 * rearranged to the layout the graph expects. BuildGraph wires the stages and records the indices
 * that later calls rely on, while BuildSlot leaves pointers to three filters in each SlotSpectrum.
 * Setup has to run before a block, since it sizes the input mapper and fills m_sources for
 * MapInputs. Process and ProcessSilence first refresh the latency, then map the inputs and run the
 * base chain inside a CRunningGraph scope. UpdateOutputData finally combines the slots' filter
 * curves into one curve per slot.
 */
#include "filters/graph/CHalcyra.h"

#include "filters/CCombFilter.h"
#include "filters/CGain.h"
#include "filters/CLevel.h"
#include "filters/CMuteFilter.h"
#include "filters/CPeakMeter.h"
#include "filters/CPreDelayFilter.h"
#include "filters/CSimplePan.h"
#include "filters/CStereoChannelSelect.h"
#include "filters/CStereoSpread.h"
#include "filters/convolution/CConvolver.h"
#include "filters/eq/CSimpleEQ.h"
#include "filters/functions/ActivationPredicates.h"
#include "filters/graph/CDuckingDryWetSummer.h"

#include "dsp/CFilterParallelizer.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IConstFilterProperties.h"
#include "dsp/IConstFilterPropertiesVariations.h"
#include "dsp/IOConfigurationChoice.h"

#include "datamodel/objects/CCurveInfo.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CLogPositionMapper.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CParamValueToText.h"
#include "math/SharedFunctions.h"

#include <algorithm>
#include <limits>
#include <string>

namespace PluginsFilters
{
namespace
{
using namespace Orvik::Audio::DSP;
using namespace Orvik::Audio::DSP::Filters;
using namespace Orvik::DataModel::Objects;

// Two indices below are positions in the equalizer's parameter list; check them against that list
// when changing the band count.
constexpr int kEqualizerBands = 3;
// The equalizer's own convolution stage, left at its defaults.
constexpr int kEqualizerIRMix = 19;
constexpr int kEqualizerIRShift = 20;

// The graph whose block runs on this thread. While it runs, the chain
// underneath sees the four-channel layout it is fed with.
thread_local const CHalcyra* t_runningGraph = nullptr;

// Marks the graph as running its chain on this thread for one scope.
class CRunningGraph
{
public:
    // Remembers the earlier pointer instead of resetting to null, so a graph run inside another
    // graph's block on the same thread gives the mark back on leaving, even through an exception.
    explicit CRunningGraph(const CHalcyra* graph) : m_previous(t_runningGraph) { t_runningGraph = graph; }
    CRunningGraph(const CRunningGraph&) = delete;
    CRunningGraph& operator=(const CRunningGraph&) = delete;
    ~CRunningGraph() { t_runningGraph = m_previous; }

private:
    const CHalcyra* m_previous;
};

CParamValueToText* ValueFormat(const char* format)
{
    return new CParamValueToText(format, false, "{value}");
}

const CFilterProductInfo& ProductInfo()
{
    static const CFilterProductInfo info("Tarnwell Audio", "Halcyra", "1.0", "Copyright Tarnwell Audio", "",
                                         13, "");
    return info;
}

const CProcessInfo& ProcessDescription()
{
    // Order matters here: GetCurrentIOConfiguration returns entry 0 while the graph runs, so the
    // layout with four inputs and two outputs must stay first. The one-channel entries reuse the
    // same two-bus scheme, and MapBuses spreads them over the pairs.
    static const CProcessInfo info = []
    {
        const CBusInfo stereo[] = {CBusInfo(2, "Main"), CBusInfo(2, "Side Chain")};
        const CBusInfo mono[] = {CBusInfo(1, "Main"), CBusInfo(1, "Side Chain")};
        const CIOConfiguration configurations[] = {
            CIOConfiguration(4, 2, nullptr, nullptr, nullptr, 2, 0, stereo, nullptr),
            CIOConfiguration(2, 2, nullptr, nullptr, nullptr, 1, 0, stereo, nullptr),
            CIOConfiguration(2, 2, nullptr, nullptr, nullptr, 2, 0, mono, nullptr),
            CIOConfiguration(1, 2, nullptr, nullptr, nullptr, 1, 0, mono, nullptr)};
        return CProcessInfo(4, configurations, 0);
    }();
    return info;
}

// The "locked" metadata item, off by default.
class CLockedMetadata : public CMTSharedMetadata
{
public:
    CLockedMetadata() { AddLockedItemWithDefault(false); }
};

const CMTSharedMetadata& LockedMetadata()
{
    // Parameter infos are given the address of this object, so it has to be a static that outlives
    // them, not a temporary.
    static const CLockedMetadata metadata;
    return metadata;
}

// The default is 1.0, so "Dry On", "Wet On" and "Latency Comp" all start switched on.
CParamInfo Switch(const char* name)
{
    return CParamInfo(kParamTypeBoolean, 0.0, 1.0, 1.0, name, "", "", new CEnumToText("Off;On", 0), nullptr,
                      &LockedMetadata());
}

CParamInfo Level(const char* name)
{
    return CParamInfo(kParamTypeReal, 0.0, 100.0, 100.0, name, "%", "", ValueFormat("%.0f"), nullptr,
                      &LockedMetadata());
}

const CParamInfo& CombFrequencyInfo()
{
    static const CParamInfo info = []
    {
        auto* text = new CParamValueToText("%.2f", true, "{value}");
        text->SetSignificantDigits(3);
        text->SetDropTrailingZeros(true);
        text->SetAddSpaceAfterValue(true);
        // The position mapper repeats the parameter's range; the two must be changed together.
        return CParamInfo(kParamTypeReal, 20.0, 22000.0, 4000.0, "Comb Freq", "Hz", "", text,
                          new CLogPositionMapper(kParamTypeReal, 20.0, 22000.0));
    }();
    return info;
}

const CCurveInfo& SpectrumCurveInfo()
{
    static const CCurveInfo info("Spectrum", "",
                                 CParamInfo(kParamTypeReal, 20.0, 22000.0, 20.0, "Freq", "Hz", ""),
                                 CParamInfo(kParamTypeReal, -40.0, 40.0, 0.0, "Gain", "dB", ""), nullptr);
    return info;
}

// Shared by the slot meters and the output meter. ExportMeterReadings needs privateOutputs, and
// its fixed indices go with the two channels set here.
CPeakMeterSettings MeterSettings()
{
    CPeakMeterSettings settings;
    settings.channels = 2;
    settings.minimum = -60.0;
    settings.maximum = 0.0;
    settings.maximumOfMax = 0.0;
    settings.privateOutputs = true;
    settings.gateOnHostValue = true;
    return settings;
}

// The "Peak" and "Peak Hold" readings of both channels.
void ExportMeterReadings(CAggregateFilter& owner)
{
    // Works on the filter added last, so the call must directly follow the meter's AddFilter.
    // Readings 2 and 3 stay unexported.
    for (int reading : {0, 1, 4, 5})
    {
        owner.ExportLastFilterPrivateOutputParam(reading, nullptr);
    }
}

// Clears a member's change flag; the flags are the reader's to clear.
bool TakeFlag(const Orvik::Containers::IConstVector<Orvik::Core::IDirty>& flags, int index)
{
    // The state is read before it is cleared, so one change is reported once. The cast is needed
    // because the filters hand out their flags through a read-only vector.
    auto& flag = const_cast<Orvik::Core::IDirty&>(*flags.GetAt(index));
    const bool dirty = flag.IsDirty();
    flag.ClearDirty();
    return dirty;
}
} // namespace

CHalcyra::CHalcyra(int) : CFilterChain(7)
{
    BuildGraph();
}

// The slots are left out of the copy because they hold raw pointers to filters of their own graph;
// copied, they would make the new graph publish the old one's curves. The channel map and the
// input mapper start afresh too, so a clone needs its own Setup before its first block.
CHalcyra::CHalcyra(const CHalcyra& other)
    : IFilter(), CFilterChain(7), m_latencySamples(other.m_latencySamples)
{
    BuildGraph();
}

CHalcyra::~CHalcyra() = default;

// The "LastFilter" calls refer to the filter added just before them, so each group has to stay
// right behind its AddFilter.
void CHalcyra::BuildGraph()
{
    SetProductInfo(ProductInfo());
    SetProcessInfo(ProcessDescription());
    for (SlotSpectrum& slot : m_slots)
    {
        slot.curveIndex = AddOutputCurve(SpectrumCurveInfo());
        // Registers the address of a member of m_slots, which stays put as long as the graph
        // lives. The composition gets its operands later, in UpdateSlotSpectra.
        SetOwnOutputCurve(slot.curveIndex, &slot.composition);
    }

    // These five parameters take indices 0 to 4 in the order they are added, which makes "Latency
    // Comp" number 4. Inserting one elsewhere shifts the indices that the latency code depends on.
    auto* outer = new CFilterParallelizer(3);
    const int dryOn = outer->AddInputParam(Switch("Dry On"));
    const int dry = outer->AddInputParam(Level("Dry"));
    const int wetOn = outer->AddInputParam(Switch("Wet On"));
    const int wet = outer->AddInputParam(Level("Wet"));
    const int latencyComp = outer->AddInputParam(Switch("Latency Comp"));

    CPreDelaySettings dryDelay;
    dryDelay.channels = kGraphChannels;
    dryDelay.maxDelay = 500.0;
    outer->AddFilter(new CPreDelayFilter(dryDelay), true);
    outer->SetLastFilterEnableParam(dryOn, nullptr);
    // Must remain the first export after the outer parameters: the delay time then lands at index
    // 5, right behind "Latency Comp", where UpdateLatencyCompensation reads it as comp + 1.
    outer->ExportLastFilterParams(nullptr, nullptr, nullptr);

    auto* inner = new CFilterParallelizer(6);
    const int count = inner->AddInputParam(CParamInfo(kParamTypeInteger, 1.0, static_cast<double>(kSlots),
                                                      1.0, "Count", "", "", ValueFormat("%.0f")));
    for (int k = 0; k < kSlots; ++k)
    {
        inner->AddFilter(BuildSlot(m_slots[static_cast<std::size_t>(k)]), true);
        // Entry k of the table is true for values above k. With a count of 3, slots 0, 1 and 2 run
        // and slots 3 and 4 are off; as the minimum is 1, the first slot stays enabled.
        inner->SetLastFilterEnableParam(count, Orvik::Audio::DSP::Functions::kSlotActivationTable[k]);
        // Numbers the exported names from 1, so the same parameter of different slots can be told
        // apart.
        const std::string suffix = " " + std::to_string(k + 1);
        inner->ExportLastFilterProperties(nullptr, suffix.c_str());
    }
    outer->AddFilter(inner, true);
    outer->ExportLastFilterProperties(nullptr, nullptr);
    outer->SetLastFilterEnableParam(wetOn, nullptr);

    auto* summer = new CDuckingDryWetSummer(2);
    outer->SetSummingFilter(summer, true);
    outer->SetLastFilterParamMapping(0, dry, 1.0, 0.0);
    outer->SetLastFilterParamMapping(1, wet, 1.0, 0.0);
    // Starts at 2 because parameters 0 and 1 are already driven by "Dry" and "Wet". The rest are
    // exported through a copied description that carries the lock metadata.
    for (int p = 2; p < summer->GetInputParamsInfo().GetCount(); ++p)
    {
        CParamInfo locked(*summer->GetInputParamsInfo().GetAt(p));
        locked.SetMetaData(&LockedMetadata());
        outer->ExportLastFilterParamAs(p, &locked);
    }
    outer->ExportLastFilterPrivateOutputParams(nullptr, nullptr);

    AddFilter(outer, true);
    ExportLastFilterProperties(nullptr, nullptr);
    // The outer parallelizer's parameters come first and in order.
    m_latencyCompParamIndex = latencyComp;

    CGainSettings gain;
    gain.channels = 2;
    gain.minimum = -40.0;
    gain.maximum = 40.0;
    gain.format = "%+.2f";
    AddFilter(new CGain(gain), true);
    ExportLastFilterParams("Out ", nullptr, &LockedMetadata());

    // Placed behind the gain, so the readings include the output level.
    AddFilter(new CPeakMeter(MeterSettings()), true);
    ExportMeterReadings(*this);
}

// The chain returned is handed to the inner parallelizer by the caller. The slot's pointers do not
// own the filters and are valid only while the graph keeps them.
CFilterChain* CHalcyra::BuildSlot(SlotSpectrum& slot)
{
    auto* chain = new CFilterChain(10);
    chain->AddFilter(new CMuteFilter(2), true);
    chain->AddLastFilterBypassParam("Mute", false, nullptr);

    chain->AddFilter(new CStereoChannelSelect(), true);
    chain->ExportLastFilterParams(nullptr, nullptr, nullptr);

    CPreDelaySettings delay;
    delay.channels = 2;
    delay.maxDelay = 500.0;
    chain->AddFilter(new CPreDelayFilter(delay), true);
    chain->ExportLastFilterParams(nullptr, nullptr, nullptr);

    slot.convolver = new CConvolver(2);
    chain->AddFilter(slot.convolver, true);
    // Parameter 0, "IR Mix", stays at its default.
    for (int p = 1; p < slot.convolver->GetInputParamsInfo().GetCount(); ++p)
    {
        chain->ExportLastFilterParam(p, nullptr, nullptr, nullptr);
    }
    chain->ExportLastFilterCustomProperty(0, nullptr);
    chain->ExportLastFilterPrivateOutputParam(0, nullptr);
    // Curve 1 is held back because UpdateSlotSpectra multiplies it into the slot's spectrum and
    // clears its flag. The comb's curve 0 and the equalizer's response curve are left out below
    // for the same reason.
    chain->ExportLastFilterOutputCurve(0, nullptr);

    CCombFilterSettings comb;
    comb.channels = 2;
    slot.comb = new CCombFilter(comb);
    chain->AddFilter(slot.comb, true);
    chain->ExportLastFilterParamAs(0, &CombFrequencyInfo());
    const int combMix = chain->ExportLastFilterParam(1, "Comb ", nullptr, nullptr);
    // Uses the index the export just returned, so the comb follows its own mix: at 0 it is
    // disabled, while negative mixes such as -100 keep it on.
    chain->SetLastFilterEnableParam(combMix, &Orvik::Audio::DSP::Functions::IsNonZero);
    chain->ExportLastFilterOutputCurve(1, nullptr);

    CSimpleEQSettings equalizer;
    equalizer.channels = 2;
    equalizer.bands = kEqualizerBands;
    slot.equalizer = new CSimpleEQ(equalizer);
    chain->AddFilter(slot.equalizer, true);
    for (int p = 0; p < slot.equalizer->GetInputParamsInfo().GetCount(); ++p)
    {
        if (p != kEqualizerIRMix && p != kEqualizerIRShift)
        {
            chain->ExportLastFilterParam(p, nullptr, nullptr, nullptr);
        }
    }
    for (int c = 0; c < slot.equalizer->GetOutputCurvesInfo().GetCount(); ++c)
    {
        if (c != slot.equalizer->GetResponseCurveIndex())
        {
            chain->ExportLastFilterOutputCurve(c, nullptr);
        }
    }

    chain->AddFilter(new CStereoSpread(), true);
    chain->ExportLastFilterParams(nullptr, nullptr, nullptr);
    chain->AddFilter(new CSimplePan(), true);
    chain->ExportLastFilterParams(nullptr, nullptr, nullptr);
    chain->AddFilter(new CLevel(2), true);
    chain->ExportLastFilterParams(nullptr, nullptr, nullptr);
    // Last in the slot, so it reads the signal after mute, pan and level.
    chain->AddFilter(new CPeakMeter(MeterSettings()), true);
    ExportMeterReadings(*chain);
    return chain;
}

void CHalcyra::Setup(double rate, const ProcessingSetup& setup)
{
    // The chain always runs the full layout; the host's configuration only
    // decides which host inputs feed which graph channels.
    ProcessingSetup graph = setup;
    graph.inputChannels = kGraphChannels;
    graph.outputChannels =
        GetIOConfiguration(GetProcessInfo(), setup.ioConfigurationIndex).GetOutputs().GetCount();
    CFilterChain::Setup(rate, graph);
    // A negative block size falls back to 256 here; MapInputs later sets the exact length for each
    // block.
    m_silence.GetStream().length = setup.maxBlockSize < 0 ? 256 : setup.maxBlockSize;
    m_inputs.GetEntries().SetCount(kGraphChannels);
    // Has to come after the base Setup, because it asks the base chain for the configuration
    // chosen there.
    MapBuses();
}

void CHalcyra::AdaptSetupForItem(ProcessingSetup& setup, int item)
{
    // Item 0 is the dry/wet parallelizer that BuildGraph adds first. The gain and the meter behind
    // it, or an empty item, take the base rule.
    if (item != 0 || GetItem(item).GetFilter() == nullptr)
    {
        CFilterChain::AdaptSetupForItem(setup, item);
        return;
    }
    // The dry/wet stage takes all four channels and gives its dry branch all
    // four outputs, so that the summer hears the delayed side chain.
    setup.inputChannels = kGraphChannels;
    setup.outputChannels = -1;
    AdaptSetupToIOConfiguration(GetItem(item).GetFilter()->GetProcessInfo(), setup);
}

const IIOConfiguration& CHalcyra::GetCurrentIOConfiguration() const
{
    // The mark belongs to one thread and one graph, so a call from another thread, or on another
    // graph, still gets the configuration chosen at Setup. Without this branch a chain fed four
    // mapped streams would be told of the host's one or two.
    if (t_runningGraph == this)
    {
        return GetIOConfiguration(GetProcessInfo(), 0);
    }
    return CFilterChain::GetCurrentIOConfiguration();
}

void CHalcyra::MapBuses()
{
    // Names the base version on purpose, so the host's layout is read and not the four-channel
    // view of a running graph.
    const IIOConfiguration& configuration = CFilterChain::GetCurrentIOConfiguration();
    const auto& buses = configuration.GetInputBuses();
    if (buses.GetCount() == 0)
    {
        for (int j = 0; j < kGraphChannels; ++j)
        {
            // Without busses the channels map one to one; two inputs give 0, 1, -1, -1.
            m_sources[static_cast<std::size_t>(j)] = j < configuration.GetInputs().GetCount() ? j : -1;
        }
        return;
    }
    for (int pair = 0; pair < kGraphChannels / 2; ++pair)
    {
        const IBusInfo* bus = pair < buses.GetCount() ? buses.GetAt(pair) : nullptr;
        for (int c = 0; c < 2; ++c)
        {
            int source = -1;
            if (bus != nullptr && bus->GetChannelsCount() > 0)
            {
                // The minimum repeats the last channel of a narrow bus. Two mono busses starting
                // at channels 0 and 1 give 0, 0, 1, 1; a single stereo bus gives 0, 1, -1, -1.
                source = bus->GetFirstChannel() + std::min(c, bus->GetChannelsCount() - 1);
            }
            m_sources[static_cast<std::size_t>(2 * pair + c)] = source;
        }
    }
}

// The returned context points at the member m_inputs, so it holds until the next call on this
// graph, and two blocks of one graph must not overlap. Entries refer to the host's streams; no
// audio is copied.
ProcessContext CHalcyra::MapInputs(const ProcessContext& context)
{
    ProcessContext mapped = context;
    if (context.inputs == nullptr)
    {
        return mapped;
    }
    m_silence.GetStream().length = context.samples;
    using Entry = Orvik::Containers::TConstVectorMapper<IAudioStream>::Entry;
    for (int j = 0; j < kGraphChannels; ++j)
    {
        const int source = m_sources[static_cast<std::size_t>(j)];
        // The upper check covers a host that passes fewer streams than its configuration promises;
        // those channels become silent.
        m_inputs.GetEntries()[j] = source >= 0 && source < context.inputs->GetCount()
                                       ? Entry{context.inputs, source}
                                       : Entry{&m_silence, 0};
    }
    mapped.inputs = &m_inputs;
    return mapped;
}

void CHalcyra::SetInputProperties(const IConstFilterProperties& properties)
{
    UpdateLatencyCompensation(properties);
    CFilterChain::SetInputProperties(properties);
}

void CHalcyra::UpdateLatencyCompensation(const IConstFilterProperties& properties)
{
    const auto& flags = properties.GetDirtyFlags(kFilterParams);
    const auto& values = properties.GetParamsValues();
    const int comp = m_latencyCompParamIndex;
    // An index of -1, or lists too short to hold both the switch and the delay behind it, leave
    // the latency as it was.
    if (comp < 0 || comp + 1 >= flags.GetCount() || comp + 1 >= values.GetCount())
    {
        return;
    }
    if (!flags.GetAt(comp)->IsDirty() && !flags.GetAt(comp + 1)->IsDirty())
    {
        return;
    }
    // Converts milliseconds to samples: 10 ms at 48000 Hz gives 480.
    const double samples = values.GetAt(comp + 1) * 0.001 * sampleRate;
    // Zero, negative and NaN delays fail the first comparison and report no latency. The upper
    // bound keeps the cast to int defined.
    const bool representable = samples > 0.0 && samples < std::numeric_limits<int>::max();
    m_latencySamples = values.GetAt(comp) > 0.5 && representable ? static_cast<int>(samples) : 0;
}

void CHalcyra::Process(const ProcessContext& context)
{
    if (context.variations != nullptr)
    {
        UpdateLatencyCompensation(*context.variations->GetCurrent());
        // Applied after the current values, so the upcoming delay wins when both sets carry a
        // change.
        UpdateLatencyCompensation(*context.variations->GetNext());
    }
    const ProcessContext mapped = MapInputs(context);
    const CRunningGraph running(this);
    CFilterChain::Process(mapped);
}

bool CHalcyra::ProcessSilence(const ProcessContext& context)
{
    if (context.variations != nullptr)
    {
        // Repeats the steps of Process, so a latency change arriving during silence is still
        // picked up.
        UpdateLatencyCompensation(*context.variations->GetCurrent());
        UpdateLatencyCompensation(*context.variations->GetNext());
    }
    const ProcessContext mapped = MapInputs(context);
    const CRunningGraph running(this);
    return CFilterChain::ProcessSilence(mapped);
}

void CHalcyra::UpdateOutputData()
{
    // The base must go first: the spectra are built from the member filters' curves, which it
    // brings up to date.
    CFilterChain::UpdateOutputData();
    UpdateSlotSpectra();
}

void CHalcyra::UpdateSlotSpectra()
{
    for (SlotSpectrum& slot : m_slots)
    {
        const int response = slot.equalizer->GetResponseCurveIndex();
        slot.product.SetCount(3);
        slot.product.SetFunction(0, &slot.equalizer->GetResponseFunction());
        slot.product.SetFunction(1, &slot.comb->GetOutputCurvesValues().GetAt(0));
        slot.product.SetFunction(2, &slot.convolver->GetOutputCurvesValues().GetAt(1));
        slot.composition.SetCount(2);
        // The product is evaluated first and its result then turned into decibels; responses of 2,
        // 0.5 and 1 multiply to 1, which is 0 dB.
        slot.composition.SetFunction(0, &slot.product);
        slot.composition.SetFunction(1, &Orvik::Math::GetTodBFunction());

        // Every source flag is taken, whichever was set.
        bool changed = TakeFlag(slot.equalizer->GetOutputCurvesDirty(), response);
        // TakeFlag stands left of the "or" so that it runs even when changed is already true. The
        // other way round, a skipped flag would stay set and mark the curve again on the next
        // update.
        changed = TakeFlag(slot.comb->GetOutputCurvesDirty(), 0) || changed;
        changed = TakeFlag(slot.convolver->GetOutputCurvesDirty(), 1) || changed;
        if (changed)
        {
            GetOutputCurvesFlags().GetAt(slot.curveIndex)->SetDirty();
        }
    }
}
} // namespace PluginsFilters
