/*
 * Turns incoming audio into spectrum curves in two stages that share the updater. ProcessBlock
 * collects audio and parameter snapshots and starts the task; RunAnalysis feeds them to the
 * channel analysers and leaves finished curves in the pending arrays, from which UpdateOutputData
 * moves them into the output slots. Pending arrays change hands under the output lock, while the
 * analysers have no lock and may be changed outside the task only after it has been released.
 * Replaced curves are queued and deleted later, outside that lock. Separately, the processing side
 * works out how long silence must still be processed.
 */
#include "filters/CSpectrumAnalyzer.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/IConstFilterPropertiesVariations.h"

#include "dsp/CFunctionMTRefCountProxy.h"
#include "foundation/core/CScopedLock.h"
#include "math/CConstantFunction.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

constexpr int kParamCount = CSpectrumAnalyzer::kParamCount;
// In dB: both the level of the default curve and the depth of fall that UpdateFallSamples allows
// for.
constexpr double kFloor = -200.0;
constexpr double kAnalysedMaximum = 22000.0;

const CParamInfos& AnalyzerParams()
{
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(kParamCount, true);
        CParamInfo* data = list.GetElements().GetData();
        data[0] = CParamInfo(kParamTypeInteger, 1.0, 10.0, 7.0, "Precision", "",
                             "Precision of the audio to frequencies transform.");
        data[1] = CParamInfo(kParamTypeReal, 0.0, 200.0, 100.0, "Speed", "%", "");
        data[2] = CParamInfo(kParamTypeReal, 0.0, 5000.0, 0.0, "Attack", "ms", "");
        data[3] = CParamInfo(kParamTypeReal, 0.0, 5000.0, 300.0, "Release", "ms", "");
        data[4] = CParamInfo(kParamTypeReal, 0.0, 60.0, 0.0, "Peak Reset", "dB/s", "");
        data[5] = CParamInfo(kParamTypeReal, -120.0, 0.0, -120.0, "Abs Threshold", "dB", "");
        data[6] = CParamInfo(kParamTypeReal, 0.0, 100.0, 0.0, "Rel Threshold", "%", "");
        return list;
    }();
    return params;
}

// Shown by every curve without data.
Math::IFunction& DefaultCurve()
{
    // One object shared by all filters. Its address marks a slot without data, so code that frees
    // curves must compare against it first and never delete it.
    static Math::CConstantFunction curve(kFloor);
    return curve;
}

// The number of instant and max pairs. A mono sum needs one pair whatever the channel count;
// otherwise there is one per channel, and a negative count gives none.
int CurvePairs(int channels, bool monoSum)
{
    return monoSum || channels == 1 ? 1 : std::max(channels, 0);
}

// Offers each input count from 1 up to channels, always without outputs: 2 gives the
// configurations 1 in, 0 out and 2 in, 0 out. With no channels there is no list to pass, hence the
// separate case.
CProcessInfo MakeProcessInfo(int channels)
{
    std::vector<CIOConfiguration> configurations;
    for (int i = 1; i <= channels; ++i)
    {
        configurations.emplace_back(i, 0);
    }
    return configurations.empty()
               ? CProcessInfo(0, 0)
               : CProcessInfo(static_cast<int>(configurations.size()), configurations.data(), -1);
}

// The power of two nearest to e, ties going down.
int NearestPowerOfTwo(int e)
{
    // f is e itself if that is a power of two from 2 up, otherwise the next power above it. The
    // test below compares e with the midpoint of f / 2 and f: for 7, f is 8 and the midpoint 6, so
    // the result is 8; for 6 it is 4. An input of 0 gives 0, which ReadSettings rejects.
    const int f = e >= 2 && std::has_single_bit(static_cast<unsigned>(e))
                      ? e
                      : 1 << std::bit_width(static_cast<unsigned>(std::max(e, 0)));
    return e > (f + f / 2) / 2 ? f : f / 2;
}

// The cast back from void* is valid only if the pointer was queued as a Math::IFunction*, as it is
// in RunAnalysis and InstallCurve. Queue a derived type's pointer only after converting it.
void DeleteFunction(void* object)
{
    delete static_cast<Math::IFunction*>(object);
}

double DrawPhase()
{
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// False when the snapshot holds fewer values than the filter's parameters.
bool CopyParams(const Containers::IConstValueVector<double>& from, CSpectrumAnalyzer::ParamValues& to)
{
    // A short snapshot leaves the target untouched, so TakeFallValues keeps the values it had.
    if (from.GetCount() < kParamCount)
    {
        return false;
    }
    for (int i = 0; i < kParamCount; ++i)
    {
        to[static_cast<std::size_t>(i)] = from.GetAt(i);
    }
    return true;
}

bool ChangesParams(const IConstFilterProperties& properties)
{
    const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kFilterParams);
    for (int i = 0; i < flags.GetCount(); ++i)
    {
        if (flags.GetAt(i)->IsDirty())
        {
            return true;
        }
    }
    return false;
}
} // namespace

// A mono sum of one channel is that channel, so the flag is dropped and the per-channel path is
// used. A negative phase is held as 0 until Initialise draws one, and a phase above 1 is limited
// to 1.
CSpectrumAnalyzer::CSpectrumAnalyzer(int channels, double minFrequency, double maxFrequency, double minGain,
                                     bool monoSum, double framePhase, bool resetWhenInactive)
    : m_processInfo(MakeProcessInfo(std::max(channels, 0))), m_monoSum(monoSum && channels != 1),
      m_randomPhase(framePhase < 0.0), m_framePhase(framePhase < 0.0 ? 0.0 : std::min(framePhase, 1.0)),
      m_resetWhenInactive(resetWhenInactive), m_curves(2 * CurvePairs(channels, monoSum && channels != 1))
{
    Describe(std::max(channels, 0), minFrequency, maxFrequency, minGain);
    Initialise();
}

// Copies the analysers and settings but no curves: only the slot count is taken, and Initialise
// fills the slots with the default curve. Copying the pointers would make both destructors delete
// the same objects. The analysis rate stays 0 until Prepare runs on the copy, and a filter with a
// random phase draws a new one here.
CSpectrumAnalyzer::CSpectrumAnalyzer(const CSpectrumAnalyzer& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo),
      m_analyzers(other.m_analyzers), m_monoSum(other.m_monoSum), m_channelScale(other.m_channelScale),
      m_randomPhase(other.m_randomPhase), m_framePhase(other.m_framePhase),
      m_resetWhenInactive(other.m_resetWhenInactive), m_curves(other.m_curves.GetCount()),
      m_values(other.m_values), m_valuesKnown(other.m_valuesKnown), m_fallSamples(other.m_fallSamples)
{
    Initialise();
}

void CSpectrumAnalyzer::Describe(int channels, double minFrequency, double maxFrequency, double minGain)
{
    SetInputParamsInfo(AnalyzerParams());
    const CParamInfo instantX(kParamTypeReal, minFrequency, maxFrequency, minFrequency, "Frequency", "Hz",
                              "");
    const CParamInfo maxX(kParamTypeReal, 10.0, 22000.0, 10.0, "Frequency", "Hz", "");
    const CParamInfo gain(kParamTypeReal, minGain, 0.0, minGain, "Gain", "dB", "");
    const int pairs = CurvePairs(channels, m_monoSum);
    CCurveInfos curves;
    curves.GetElements().SetSize(2 * pairs, true);
    CCurveInfo* data = curves.GetElements().GetData();
    // Pair c occupies slots 2c and 2c + 1, instant before max. UpdateOutputData relies on the same
    // layout.
    for (int c = 0; c < pairs; ++c)
    {
        const std::string suffix = pairs > 1 ? "(" + std::to_string(c + 1) + ")" : "";
        data[2 * c] = CCurveInfo(("Instant Spectrum" + suffix).c_str(), "", instantX, gain, nullptr);
        data[2 * c + 1] = CCurveInfo(("Max Spectrum" + suffix).c_str(), "", maxX, gain, nullptr);
    }
    SetOutputCurvesInfo(curves);
}

void CSpectrumAnalyzer::Initialise()
{
    const double phase = m_randomPhase ? DrawPhase() : m_framePhase;
    // The drawn phase is kept because Prepare gives it to analysers it creates later, so that all
    // channels share one phase.
    m_framePhase = phase;
    for (ChannelAnalyzer& analyzer : m_analyzers)
    {
        analyzer.SetFramePhase(phase);
    }
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        m_curves.Set(i, &DefaultCurve());
    }
    m_curveFlags.GetElements().SetSize(m_curves.GetCount(), true);
    m_updater.Resize(*this);
    m_updater.ReserveDeferred(128);
}

CSpectrumAnalyzer::~CSpectrumAnalyzer()
{
    // The task goes first, since a run could still fill the pending arrays or queue deletions.
    // Then each curve is freed from the one place that owns it: the deferred queue, the pending
    // arrays or the output slots.
    m_updater.ReleaseTask();
    m_updater.RunDeferredCallbacks();
    ReleasePending();
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        const Math::IFunction* curve = &m_curves.GetAt(i);
        if (curve != &DefaultCurve())
        {
            delete curve;
        }
    }
}

const IConstFilterProductInfo& CSpectrumAnalyzer::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Spectrum Analyzer", "1.0",
                                         "Copyright Tarnwell Audio", "Spectrum Analyzer", 13, "");
    return info;
}

void CSpectrumAnalyzer::SetInputProperties(const IConstFilterProperties& properties)
{
    TakeFallValues(properties);
    if (m_updater.SetInputProperties(properties))
    {
        m_updater.StartTask();
    }
}

void CSpectrumAnalyzer::Prepare(const ProcessingSetup&)
{
    // RunAnalysis uses the rate, the analysers and the pending arrays' sizes without a lock, so no
    // run may be in progress while they change. The task is registered again only at the end, when
    // everything has its new size.
    m_updater.ReleaseTask();
    m_analysisRate = sampleRate;
    UpdateFallSamples();
    const int channels = std::max(inputChannels, 0);
    if (m_monoSum)
    {
        // Makes the sum an average: four channels are scaled by 0.25. Without inputs the scale is
        // 1, which avoids a division by zero.
        m_channelScale = channels > 0 ? 1.0F / static_cast<float>(channels) : 1.0F;
        if (m_analyzers.size() != 1)
        {
            m_analyzers.resize(1);
            m_analyzers[0].SetFramePhase(m_framePhase);
        }
    }
    else
    {
        // Analysers that survive the resize keep their state; only the added ones still need the
        // phase.
        const std::size_t previous = m_analyzers.size();
        m_analyzers.resize(static_cast<std::size_t>(channels));
        for (std::size_t i = previous; i < m_analyzers.size(); ++i)
        {
            m_analyzers[i].SetFramePhase(m_framePhase);
        }
    }
    m_updater.Resize(*this);
    m_updater.SetupAudio(channels, maxBlockSize, 2);
    m_updater.RunDeferredCallbacks();
    // The arrays own their curves, so they must be emptied before the assignments below overwrite
    // the pointers with null.
    ReleasePending();
    m_pendingInstant.assign(m_analyzers.size(), nullptr);
    m_pendingMax.assign(m_analyzers.size(), nullptr);
    m_updater.RegisterTask(m_command);
}

// Takes no lock, so the task must have been released, as both callers do. Nulling each pointer
// keeps a second call from deleting a curve twice.
void CSpectrumAnalyzer::ReleasePending()
{
    for (std::vector<Math::IFunction*>* pending : {&m_pendingInstant, &m_pendingMax})
    {
        for (Math::IFunction*& curve : *pending)
        {
            delete curve;
            curve = nullptr;
        }
    }
}

// Counted in order with the collected audio; the task takes the count with
// the next audio.
void CSpectrumAnalyzer::OnSkippedSilence(int n)
{
    m_updater.AdvanceSamples(n);
}

void CSpectrumAnalyzer::TakeFallValues(const IConstFilterProperties& properties)
{
    if (ChangesParams(properties) && CopyParams(properties.GetParamsValues(), m_values))
    {
        m_valuesKnown = true;
        UpdateFallSamples();
    }
}

// What the task needs for both curves to reach the floor: the release from
// the floor, or the max hold's decay from it when that decay is noticeable,
// plus two transforms to flush the frames.
void CSpectrumAnalyzer::UpdateFallSamples()
{
    Settings settings;
    if (!m_valuesKnown || !ReadSettings(m_values, m_analysisRate, settings))
    {
        m_fallSamples = 0;
        return;
    }
    // With a release of 300 ms at 48000 Hz, settings.release is 14400 samples and the fall takes
    // 200 * 14400 * 0.05 = 144000, ten release times. A peak reset of 20 dB/s needs 200 / (20 /
    // 48000), about 480000, and the longer of the two counts. The limit of 1e-5 dB per sample is
    // 0.48 dB/s at this rate; at or below it the hold adds no time, which also avoids dividing by
    // zero.
    const double floor = std::abs(kFloor);
    const double release = floor * settings.release * 0.05;
    const double decay = settings.peakDecay > 1e-5 ? floor / settings.peakDecay : 0.0;
    m_fallSamples = static_cast<int>(std::max(release, decay)) + 2 * settings.size;
}

bool CSpectrumAnalyzer::NeedsProcessing(const ProcessContext& context) const
{
    return m_fall.Falling() || CBaseCoreDSPFilter::NeedsProcessing(context);
}

// The fall is armed after the block, with the settings it brought.
void CSpectrumAnalyzer::Process(const ProcessContext& context)
{
    CBaseCoreDSPFilter::Process(context);
    if (context.samples > 0)
    {
        m_fall.OnSound(m_fallSamples);
    }
}

bool CSpectrumAnalyzer::ProcessSilence(const ProcessContext& context)
{
    const bool computed = CBaseCoreDSPFilter::ProcessSilence(context);
    m_fall.OnSilence(context.samples);
    return computed;
}

// The analysers are left alone here because the task may be using them. The request goes to the
// updater, and RunAnalysis resets them when it finds the pending mark.
void CSpectrumAnalyzer::OnReset()
{
    m_fall.Reset();
    m_updater.ScheduleUpdate();
}

void CSpectrumAnalyzer::ProcessBlock(const ProcessContext& context)
{
    // Per-channel analysis needs an input for each analyser, while a mono sum can add up however
    // many there are.
    if (context.inputs != nullptr && context.inputs->GetCount() < static_cast<int>(m_analyzers.size()) &&
        !m_monoSum)
    {
        return;
    }
    bool changed = false;
    if (context.variations != nullptr)
    {
        // Current comes before next, so where both change parameters the fall length ends up
        // following the next values.
        for (const IConstFilterProperties* properties :
             {context.variations->GetCurrent(), context.variations->GetNext()})
        {
            if (properties != nullptr)
            {
                TakeFallValues(*properties);
                // The compound assignment calls the updater even if changed is already true; a
                // short-circuiting || would skip the second snapshot.
                changed |= m_updater.SetInputProperties(*properties);
            }
        }
    }
    // Values that found the input lock held by the task were kept; without a
    // later change they would never reach it.
    changed |= m_updater.HandOverInputs();
    // The block's audio is not collected here, and the task is started only if parameter values
    // changed.
    if (m_resetWhenInactive && context.hostValue == 0)
    {
        m_updater.ScheduleUpdate();
    }
    else
    {
        changed |= m_updater.AddAudio(context);
    }
    if (changed)
    {
        m_updater.StartTask();
    }
}

bool CSpectrumAnalyzer::ReadSettings(const ParamValues& values, double rate, Settings& settings)
{
    if (rate == 0.0)
    {
        return false;
    }
    // The transform length follows the rate, which keeps the frequency resolution roughly
    // constant. Precision 7 means 2^11 = 2048 points at 44100 Hz; at 96000 Hz raw is 4458, which
    // gives 4096.
    const int raw = static_cast<int>(std::exp2(static_cast<int>(values[0]) + 4) * rate / 44100.0 + 0.5);
    settings.size = NearestPowerOfTwo(raw);
    // A rate too low for a transform of two points analyses nothing.
    if (settings.size < 2)
    {
        return false;
    }
    settings.attack = static_cast<int>(values[2] * 0.001 * rate);
    settings.release = static_cast<int>(values[3] * 0.001 * rate);
    // A distance in samples that shrinks from one second at speed 0 to a twentieth of it at speed
    // 200. There, at 44100 Hz, it is 2205, so 16384 points give 16384 / 2205 = 7.43 and, after
    // rounding, 7 frames; the count never drops below 1.
    const double spacing = rate / (1.0 + values[1] * 19.0 * 0.005);
    settings.frames = static_cast<int>(std::max(1.0, settings.size / spacing) + 0.5);
    settings.absoluteThreshold = values[5];
    settings.relativeThreshold = values[6] * 0.01;
    // From dB per second to dB per sample, the unit UpdateFallSamples divides by.
    settings.peakDecay = values[4] / rate;
    return true;
}

void CSpectrumAnalyzer::RunAnalysis()
{
    m_updater.TakeInputs(0);
    // The reset comes before the new audio is fed, so that this audio already counts towards the
    // fresh analysis.
    if (m_updater.GetWorkingPendingMark())
    {
        for (ChannelAnalyzer& analyzer : m_analyzers)
        {
            analyzer.Reset();
        }
    }
    Settings settings;
    ParamValues values;
    // If the values are incomplete or give no usable transform, the analysers keep their last
    // configuration and are still fed.
    if (CopyParams(m_updater.GetWorkingProperties().GetParamsValues(), values) &&
        ReadSettings(values, m_analysisRate, settings))
    {
        for (ChannelAnalyzer& analyzer : m_analyzers)
        {
            analyzer.Configure(m_analysisRate, settings.size, settings.attack, settings.release,
                               settings.frames, kAnalysedMaximum);
            // Dividing by 10 rather than 20 gives a power ratio: -60 dB becomes 1e-6.
            analyzer.SetAbsoluteThreshold(std::pow(10.0, settings.absoluteThreshold / 10.0));
            analyzer.SetRelativeThreshold(settings.relativeThreshold);
            analyzer.SetPeakDecay(settings.peakDecay);
        }
    }
    // The settings have been copied into the analysers, so nothing below reads the working
    // properties.
    m_updater.ReleaseWorkingValues();
    FeedInput();

    std::vector<std::pair<Math::IFunction*, Math::IFunction*>> finished(m_analyzers.size(),
                                                                        {nullptr, nullptr});
    for (std::size_t i = 0; i < m_analyzers.size(); ++i)
    {
        // Where no new tables result, the pair stays null and the publishing loop leaves that
        // channel's pending curves as they are. Cloning detaches a curve from the analyser, which
        // goes on changing its own tables in later runs.
        if (m_analyzers[i].UpdateTables())
        {
            finished[i] = {new Math::CFunctionMTRefCountProxy(m_analyzers[i].GetInstant().Clone()),
                           new Math::CFunctionMTRefCountProxy(m_analyzers[i].GetMax().Clone())};
        }
    }
    {
        // The curves were built before locking, so the lock covers only pointer swaps and
        // queueing.
        Core::CScopedLock held(m_updater.GetOutputLock());
        for (std::size_t i = 0; i < finished.size(); ++i)
        {
            if (finished[i].first == nullptr)
            {
                continue;
            }
            for (auto [pending, curve] : {std::pair{&m_pendingInstant[i], finished[i].first},
                                          std::pair{&m_pendingMax[i], finished[i].second}})
            {
                // A curve still pending was never collected by UpdateOutputData. It is superseded
                // here and queued, so that its deletion waits until the lock is gone.
                if (*pending != nullptr)
                {
                    m_updater.QueueDeferred(*pending, &DeleteFunction);
                }
                *pending = curve;
            }
            m_newCurves = true;
        }
    }
    // Runs after the lock's scope has ended and also deletes curves that InstallCurve queued,
    // which spares the caller of UpdateOutputData that work.
    m_updater.RunDeferredCallbacks();
}

void CSpectrumAnalyzer::FeedInput()
{
    const CFilterBackgroundUpdater::AudioSnapshot& audio = m_updater.GetWorkingAudio();
    AdvanceSilence(audio.skippedBefore);
    PushAudio(audio);
    AdvanceSilence(audio.skippedAfter);
}

void CSpectrumAnalyzer::AdvanceSilence(std::int64_t n)
{
    if (n <= 0)
    {
        return;
    }
    for (ChannelAnalyzer& analyzer : m_analyzers)
    {
        analyzer.AdvanceSilence(n);
    }
}

void CSpectrumAnalyzer::PushAudio(const CFilterBackgroundUpdater::AudioSnapshot& audio)
{
    const int n = audio.total;
    const int channels = audio.streams.GetCount();
    if (m_monoSum)
    {
        if (m_analyzers.empty())
        {
            return;
        }
        for (int s = 0; s < n; ++s)
        {
            // Two inputs of 0.5 and 0.25 add up to 0.75 and are pushed as 0.375. The increment
            // steps over other channels' samples where streams are interleaved.
            float sum = 0.0F;
            for (int c = 0; c < channels; ++c)
            {
                const IAudioStream& stream = *audio.streams.GetAt(c);
                sum += stream.GetConstSamples()[s * stream.GetIncrement()];
            }
            m_analyzers[0].PushSample(sum * m_channelScale);
        }
        return;
    }
    // Either count can be the smaller one, and the loop must stay within both the streams and the
    // analysers.
    const int analysed = std::min(channels, static_cast<int>(m_analyzers.size()));
    for (int c = 0; c < analysed; ++c)
    {
        const IAudioStream& stream = *audio.streams.GetAt(c);
        const float* samples = stream.GetConstSamples();
        const int increment = stream.GetIncrement();
        ChannelAnalyzer& analyzer = m_analyzers[static_cast<std::size_t>(c)];
        for (int s = 0; s < n; ++s)
        {
            analyzer.PushSample(samples[s * increment]);
        }
    }
}

void CSpectrumAnalyzer::InstallCurve(int index, Math::IFunction* curve)
{
    const Math::IFunction* previous = &m_curves.GetAt(index);
    // Installing the curve already in place must do nothing: it would otherwise be queued for
    // deletion while still shown. This also lets UpdateOutputData install the default curve
    // repeatedly without setting the dirty flag each time.
    if (previous == curve)
    {
        return;
    }
    if (previous != &DefaultCurve())
    {
        m_updater.QueueDeferred(const_cast<Math::IFunction*>(previous), &DeleteFunction);
    }
    m_curves.Set(index, curve);
    m_curveFlags.GetAt(index)->SetDirty();
}

void CSpectrumAnalyzer::UpdateOutputData()
{
    Core::CScopedLock held(m_updater.GetOutputLock());
    const int pairs = m_curves.GetCount() / 2;
    if (m_newCurves)
    {
        for (std::size_t c = 0; c < m_pendingInstant.size() && static_cast<int>(c) < pairs; ++c)
        {
            const int first = 2 * static_cast<int>(c);
            for (auto [pending, index] :
                 {std::pair{&m_pendingInstant[c], first}, std::pair{&m_pendingMax[c], first + 1}})
            {
                if (*pending != nullptr)
                {
                    // Ownership passes to the output slot; the pointer is then nulled so that
                    // ReleasePending cannot delete a curve on display.
                    InstallCurve(index, *pending);
                    *pending = nullptr;
                }
            }
        }
        m_newCurves = false;
    }
    if (!m_monoSum)
    {
        // Declared channels that are not analysed at present go back to the default curve instead
        // of showing old data. With 4 declared and 2 analysed, slots 4 to 7 are reset.
        const int declared = std::min(pairs, GetProcessInfo().GetInputs().GetCount());
        for (int c = static_cast<int>(m_analyzers.size()); c < declared; ++c)
        {
            InstallCurve(2 * c, &DefaultCurve());
            InstallCurve(2 * c + 1, &DefaultCurve());
        }
    }
}
} // namespace Orvik::Audio::DSP::Filters
