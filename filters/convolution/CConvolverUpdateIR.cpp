// The convolver's background rebuild: the impulse response resampled to the
// host rate, edited, partitioned into one convolver per channel, and shown as
// waveform and spectrum curves.

#include "filters/convolution/CBgFFTConvolver.h"
#include "filters/convolution/CConvolver.h"
#include "filters/convolution/CMixFunction.h"
#include "filters/convolution/RealFFT.h"
#include "filters/convolution/TwoStageFFTConvolver.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"
#include "dsp/CAudioDataCurve.h"
#include "dsp/CFunctionMTRefCountProxy.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/objects/ToParamRange.h"
#include "foundation/core/CScopedLock.h"
#include "math/CConstantFunction.h"
#include "math/TConstrainedSplineInterpolator.h"
#include "math/TLUTFunction.h"
#include "math/TLookupTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Orvik::Audio::DSP::Filters
{
// What Rebuild makes without the output lock and Install then hands over. The raw pointers are
// owning. Null curves are replaced by constants in Install, while a null convolver is installed as
// it is.
struct CConvolver::Rebuilt
{
    ConvolverSet convolvers;
    Math::IFunction* waveform = nullptr;
    Math::IFunction* spectrum = nullptr;
    std::int64_t length = 0;
};

namespace
{
constexpr float kSilenceThreshold = 1e-10F;
constexpr int kMaxTailBlock = 16384;
constexpr double kSpectrumTop = 22000.0;

// Subnormal numbers become zero because arithmetic on them can be very slow on common processors.
// Normal values, infinities and NaN pass unchanged.
float FlushTiny(float value)
{
    return std::fpclassify(value) == FP_SUBNORMAL ? 0.0F : value;
}

// The block size rounded up to a power of two of at least 2 (0 gives 1).
int RoundedBlock(int size)
{
    // For example, 512 is kept, while 480 has a bit width of 9 and gives 1 << 9 = 512. A negative
    // size counts as 0.
    const auto value = static_cast<unsigned>(std::max(size, 0));
    return value >= 2 && std::has_single_bit(value) ? size : 1 << std::bit_width(value);
}

// The tail block that makes the two stages cheapest together: per sample,
// the head's products grow with 2 * tail / block and the tail stage's with
// length / tail, so the best lies near sqrt(length * block / 2). The power of
// two nearest to it, from twice the block up to kMaxTailBlock.
int TailBlock(int rounded, int length)
{
    const double best = std::sqrt(0.5 * static_cast<double>(length) * rounded);
    int tail = std::min(2 * rounded, kMaxTailBlock);
    // The factor sqrt(2) puts the switch at the geometric middle between tail and 2 * tail. With a
    // block of 512 and 96000 samples, best is about 4957: 1024 and 2048 are doubled, and 4096
    // stays because 4096 * 1.41 = 5793 is already above it.
    while (tail < kMaxTailBlock && tail * std::numbers::sqrt2 < best)
    {
        tail *= 2;
    }
    return tail;
}

// The energy is that of the response before resampling. Resampling to ratio times the rate gives
// ratio times as many samples, and the sum of products grows alike, so the gain is divided by
// ratio too: energy 4 at ratio 2 gives 1/8. Energies below 1 count as 1, so a quiet response is
// not boosted in this mode.
float NormalizationFactor(const IRSettings& settings, const IAudioData& ir, float energy, double ratio)
{
    if (settings.normalization == 1)
    {
        const auto g = static_cast<float>(1.0 / (ratio * std::max(energy, 1.0F)));
        return FlushTiny(g);
    }
    if (settings.normalization == 2)
    {
        const float peak = CConvolver::ComputeIRPeak(ir);
        // A silent response has peak 0 and keeps gain 1, which avoids the division by zero.
        return peak != 0.0F ? FlushTiny(1.0F / peak) : 1.0F;
    }
    return 1.0F;
}

// Sets the frame count and every channel's length (the samples stay).
void SetFrames(CAudioData& data, std::int64_t frames)
{
    data.SetSamplesCount(static_cast<std::uint64_t>(frames));
    for (int c = 0; c < data.GetChannelsCount(); ++c)
    {
        data.GetChannel(c).length = static_cast<int>(frames);
    }
}

void Reverse(CAudioData& data)
{
    for (int c = 0; c < data.GetChannelsCount(); ++c)
    {
        CAudioStream& channel = data.GetChannel(c);
        float* samples = channel.GetSamples();
        if (samples != nullptr)
        {
            std::reverse(samples, samples + channel.length);
        }
    }
}

// A share of the response, 0 to 1; not a number gives 0.
double Fraction(double value)
{
    // NaN fails the comparison, so the callers' casts of frames times this share to an integer
    // stay in range.
    return value > 0.0 ? std::min(value, 1.0) : 0.0;
}

// The start cut, then the length cut of what remains.
void Cut(CAudioData& data, const IRSettings& settings)
{
    auto frames = static_cast<std::int64_t>(data.GetSamplesCount());
    const auto start = static_cast<std::int64_t>(static_cast<double>(frames) * Fraction(settings.start));
    if (start != 0)
    {
        const std::int64_t kept = std::max<std::int64_t>(frames - start, 0);
        for (int c = 0; c < data.GetChannelsCount(); ++c)
        {
            float* samples = data.GetChannel(c).GetSamples();
            if (samples != nullptr && kept > 0)
            {
                // Source and destination overlap. A forward copy is correct here because the
                // destination begins before the source.
                std::copy(samples + start, samples + frames, samples);
            }
        }
        frames = kept;
        SetFrames(data, frames);
    }
    // The length is a share of what the start cut left: 1000 frames with start 0.25 and length 0.5
    // give 750, then 375.
    if (settings.length < 1.0)
    {
        SetFrames(data, static_cast<std::int64_t>(static_cast<double>(frames) * Fraction(settings.length)));
    }
}

// Both branches meet at exponent 4 for rate 0 and are reciprocal around it: rate 9 gives 40, rate
// -9 gives 0.4. The denominator stays at 1 or more because the second branch only sees rates of 0
// or below.
double FadeExponent(double rate)
{
    return rate > 0.0 ? 4.0 * (rate + 1.0) : 4.0 / (1.0 - rate);
}

// Works in place and in a fixed order: level and mix share on every sample, then the fades, then
// the unit impulse. The fades therefore shape the response alone and leave the impulse at full
// strength.
void ApplyLevelFadesAndMix(CAudioData& data, float g, const IRSettings& settings)
{
    const auto frames = static_cast<int>(data.GetSamplesCount());
    const double level = static_cast<double>(g) * settings.mix;
    for (int c = 0; c < data.GetChannelsCount(); ++c)
    {
        float* samples = data.GetChannel(c).GetSamples();
        for (int k = 0; samples != nullptr && k < frames; ++k)
        {
            samples[k] = FlushTiny(static_cast<float>(static_cast<double>(samples[k]) * level));
        }
    }
    Containers::IVector<IAudioStream>& channels = data.GetChannels();
    if (settings.fadeIn != 0.0 && frames > 0)
    {
        const Math::CMixFunction shape(FadeExponent(settings.fadeInRate));
        float ramp = 0.0F;
        // The step brings the ramp to 1 at the end of the fade: 1000 frames with fadeIn 0.1 give
        // 1/100 per sample. The test for a nonzero fade above also keeps this division from
        // dividing by zero.
        ApplyGainRamp(channels, channels, frames, ramp, 1.0F / static_cast<float>(frames * settings.fadeIn),
                      &shape);
    }
    if (settings.fadeOut != 0.0 && frames > 0)
    {
        const Math::CMixFunction shape(FadeExponent(settings.fadeOutRate));
        float ramp = 0.0F;
        ApplyGainRampFromEnd(channels, channels, frames, ramp,
                             1.0F / static_cast<float>(frames * settings.fadeOut), &shape);
    }
    if (frames != 0)
    {
        for (int c = 0; c < data.GetChannelsCount(); ++c)
        {
            float* samples = data.GetChannel(c).GetSamples();
            if (samples != nullptr)
            {
                // The unit impulse at time zero is the dry signal. With mix 0.25 the response was
                // scaled by 0.25 and 0.75 is added here. Added before the fade-in, it would be
                // scaled by the start of the ramp.
                samples[0] += static_cast<float>(1.0 - settings.mix);
            }
        }
    }
}

// Magnitudes of the channels' average over 0 to 22 kHz, one point per bin.
Math::IFunction* MakeSpectrum(const IAudioData& ir, int longest, double rate)
{
    const Containers::IConstVector<IAudioStream>& channels = ir.GetChannels();
    if (channels.GetCount() < 1 || longest < 1)
    {
        return nullptr;
    }
    // RealFFT needs a power of two of at least 2. The samples past the longest channel stay zero,
    // which pads the response without changing its spectrum.
    const int n = std::max(2, static_cast<int>(std::bit_ceil(static_cast<unsigned>(longest))));
    std::vector<float> buffer(static_cast<std::size_t>(n), 0.0F);
    const float share = 1.0F / static_cast<float>(channels.GetCount());
    for (int c = 0; c < channels.GetCount(); ++c)
    {
        const IAudioStream& channel = *channels.GetAt(c);
        const float* samples = channel.GetConstSamples();
        const int increment = channel.GetIncrement();
        const int count = samples != nullptr ? std::min(channel.GetLength(), longest) : 0;
        for (int k = 0; k < count; ++k)
        {
            buffer[static_cast<std::size_t>(k)] +=
                share * samples[static_cast<std::ptrdiff_t>(k) * increment];
        }
    }
    Algorithm::RealFFT(n, 1, buffer.data());
    // Bins lie rate / n apart, so this is the bin nearest 22 kHz, plus one for bin 0. With n =
    // 1024 at 48000 Hz, 469.3 rounds to 469 and gives 470 points. At 32000 Hz there are 705 points
    // but only 513 bins, and the points above half the rate stay zero.
    const int points = rate > 0.0 ? static_cast<int>(n / rate * kSpectrumTop + 0.5) + 1 : 0;
    std::vector<double> values(static_cast<std::size_t>(points), 0.0);
    const int bins = std::min(n / 2 + 1, points);
    for (int k = 0; k < bins; ++k)
    {
        double magnitude;
        if (k == 0 || k == n / 2)
        {
            // The bins 0 and n/2 have no imaginary part, so RealFFT packs them into the first two
            // floats. Reading them as a pair would mix the two frequencies.
            magnitude = std::abs(buffer[k == 0 ? 0 : 1]);
        }
        else
        {
            const double re = buffer[static_cast<std::size_t>(2 * k)];
            const double im = buffer[static_cast<std::size_t>(2 * k + 1)];
            magnitude = std::sqrt(re * re + im * im);
        }
        values[static_cast<std::size_t>(k)] = magnitude;
    }
    auto* table = new Math::CDoubleSplineLUTFunction(points, nullptr, 0.0, kSpectrumTop);
    if (points > 0)
    {
        table->GetTable().SetValues(values.data(), points);
    }
    return new Math::CFunctionMTRefCountProxy(table);
}
} // namespace

// Returns false, with settings untouched, when no property in the snapshot is flagged as changed
// or when fewer than 11 values or descriptions exist. UpdateIR then keeps the installed
// convolvers.
bool CConvolver::ReadIRSettings(const IConstFilterProperties& snapshot, IRSettings& settings) const
{
    bool flagged = false;
    for (int kind = kFilterParams; kind < kFilterPropertyKinds && !flagged; ++kind)
    {
        const Containers::IConstVector<Core::IDirty>& flags = snapshot.GetDirtyFlags(kind);
        for (int i = 0; i < flags.GetCount() && !flagged; ++i)
        {
            flagged = flags.GetAt(i)->IsDirty();
        }
    }
    const Containers::IConstValueVector<double>& values = snapshot.GetParamsValues();
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos = GetInputParamsInfo();
    if (!flagged || values.GetCount() < 11 || infos.GetCount() < 11)
    {
        return false;
    }
    const auto value = [&](int i)
    { return DataModel::Objects::ToParamRange(*infos.GetAt(i), values.GetAt(i)); };
    // Values are first brought into each parameter's range, then converted: percentages to
    // fractions, the rate shift to a power of two (1 gives half the host rate), decibels to a
    // factor (20 gives 10), and curve rates by 0.09 (100 gives 9).
    settings.mix = value(0) * 0.01;
    settings.rateFactor = std::pow(2.0, -value(1));
    settings.normalization = static_cast<int>(std::lround(value(2)));
    settings.gain = static_cast<float>(std::pow(10.0, value(3) * 0.05));
    settings.reverse = value(4) > 0.5;
    settings.start = value(5) * 0.01;
    settings.length = value(6) * 0.01;
    settings.fadeIn = value(7) * 0.01;
    settings.fadeInRate = value(8) * 0.09;
    settings.fadeOut = value(9) * 0.01;
    settings.fadeOutRate = value(10) * 0.09;
    return true;
}

// The sum of squares of the loudest channel, not of all together, so that one common gain suits
// every channel and their balance is kept. Without channels it gives 1; silent channels give 0,
// which NormalizationFactor raises to 1.
float CConvolver::ComputeIREnergy(const IAudioData& data)
{
    const Containers::IConstVector<IAudioStream>& channels = data.GetChannels();
    if (channels.GetCount() < 1)
    {
        return 1.0F;
    }
    float largest = 0.0F;
    for (int c = 0; c < channels.GetCount(); ++c)
    {
        const IAudioStream& channel = *channels.GetAt(c);
        const float* samples = channel.GetConstSamples();
        float sum = 0.0F;
        for (int k = 0; samples != nullptr && k < channel.GetLength(); ++k)
        {
            // A value that is not finite would make the gain NaN: it is left out.
            const float x = samples[static_cast<std::ptrdiff_t>(k) * channel.GetIncrement()];
            sum += std::isfinite(x) ? x * x : 0.0F;
        }
        largest = std::max(largest, sum);
    }
    return largest;
}

// The largest finite magnitude over all channels, again for one common gain. Silence, or a
// response without finite samples, gives 0, which NormalizationFactor handles.
float CConvolver::ComputeIRPeak(const IAudioData& data)
{
    const Containers::IConstVector<IAudioStream>& channels = data.GetChannels();
    float peak = 0.0F;
    for (int c = 0; c < channels.GetCount(); ++c)
    {
        const IAudioStream& channel = *channels.GetAt(c);
        const float* samples = channel.GetConstSamples();
        for (int k = 0; samples != nullptr && k < channel.GetLength(); ++k)
        {
            const float x = std::abs(samples[static_cast<std::ptrdiff_t>(k) * channel.GetIncrement()]);
            peak = std::isfinite(x) ? std::max(peak, x) : peak;
        }
    }
    return peak;
}

// One run of the rebuild. The slow work is done in Rebuild before Install takes the output lock.
// The release, the deferred callbacks and the completion note follow even when nothing was
// rebuilt, so a run without changes is also reported as completed.
void CConvolver::UpdateIR()
{
    // Every change handed over before this load is taken below.
    const unsigned requested = m_requestedRuns.load();
    m_updater.TakeInputs(0);
    const CFilterProperties& working = m_updater.GetWorkingProperties();
    IRSettings settings;
    if (ReadIRSettings(working, settings) && working.HasItem(kFilterCustomProperties, 0))
    {
        Rebuilt result;
        // Install indexes this set by the slots of m_pending, so it must have the same size even
        // when Rebuild returns early.
        result.convolvers.assign(m_pending.size(), nullptr);
        Rebuild(settings, result);
        Install(result);
    }
    m_updater.ReleaseWorkingValues();
    m_updater.RunDeferredCallbacks();
    NoteRunCompleted(requested);
}

// Fills result from the first custom property. A return before the end leaves null convolvers,
// null curves and length 0, which UpdateIR still installs, so the former response does not stay in
// place.
void CConvolver::Rebuild(const IRSettings& settings, Rebuilt& result)
{
    CFilterBackgroundUpdater& updater = m_updater;
    CustomPropertyItem& holder = updater.GetWorkingProperties().GetCustomProperties().GetAt(0);
    const auto* source =
        static_cast<const IAudioData*>(holder.Get().GetInterface(Runtime::TTypeIdentity<IAudioData>::Id));
    if (source == nullptr)
    {
        return;
    }
    // Measured before resampling; NormalizationFactor corrects it with ratio.
    const float energy = ComputeIREnergy(*source);
    const double target = sampleRate * settings.rateFactor;
    std::unique_ptr<CAudioData> copy;
    const IAudioData* ir = source;
    double ratio = 1.0;
    if (target != 0.0 && target != source->GetSampleRate())
    {
        copy = CAudioData::Resample(*source, target, 1);
        if (copy == nullptr)
        {
            return;
        }
        ratio = target / source->GetSampleRate();
        ir = copy.get();
    }

    const float g = NormalizationFactor(settings, *ir, energy, ratio) * settings.gain;
    // When every setting is neutral, the response is used without a copy.
    const bool edited = g != 1.0F || settings.start != 0.0 || settings.fadeIn != 0.0 ||
                        settings.length != 1.0 || settings.fadeOut != 0.0 || settings.mix != 1.0 ||
                        settings.reverse;
    if (edited)
    {
        // The source is held through a const pointer, so edits need a copy. Resampling may have
        // made one already.
        if (settings.reverse || copy == nullptr)
        {
            auto fresh = std::make_unique<CAudioData>(*ir);
            if (settings.reverse)
            {
                Reverse(*fresh);
            }
            copy = std::move(fresh);
        }
        // The move above may have freed the audio that ir pointed to, so ir must be set again
        // before it is used.
        ir = copy.get();
        // The cuts come after the reversal, so the start share removes what was the end of the
        // original. They come before the fades, whose lengths are shares of the frames that
        // remain.
        Cut(*copy, settings);
        ApplyLevelFadesAndMix(*copy, g, settings);
    }
    result.length = static_cast<std::int64_t>(ir->GetSamplesCount());

    const Containers::IConstVector<IAudioStream>& channels = ir->GetChannels();
    const int count = static_cast<int>(result.convolvers.size());
    const int built = std::min(count, channels.GetCount() == 1 ? 1 : channels.GetCount());
    const int rounded = RoundedBlock(m_blockSize);
    int longest = 0;
    // With a response of two channels and four slots, the slots 2 and 3 stay null. Only a mono
    // response is spread over all slots further below.
    for (int c = 0; c < built; ++c)
    {
        const IAudioStream& channel = *channels.GetAt(c);
        // Silence at the end is left out, since it would cost partitions without being heard.
        const int length =
            std::min(GetAudioStreamActiveLength(channel, kSilenceThreshold), static_cast<int>(result.length));
        const int tail = TailBlock(rounded, length);
        // The background kind is chosen only when enough response lies past the first two tail
        // blocks. With a block of 512, 3000 samples get a tail of 1024 and leave 952, below 2048,
        // so the plain kind is built. 96000 samples with a tail of 4096 leave 87808 and get the
        // background kind.
        Convolver* convolver =
            length - 2 * tail < std::max(1024, 2 * tail) ? new Convolver() : new CBgFFTConvolver();
        convolver->Init(static_cast<std::size_t>(m_blockSize), static_cast<std::size_t>(tail),
                        channel.GetConstSamples(), static_cast<std::size_t>(length),
                        static_cast<std::size_t>(channel.GetIncrement()));
        result.convolvers[static_cast<std::size_t>(c)] = convolver;
        longest = std::max(longest, length);
    }
    // A mono response is transformed once and copied to the other channels.
    if (channels.GetCount() == 1 && built == 1)
    {
        for (int c = 1; c < count; ++c)
        {
            // Of the same kind, so that its later stages run where the first's do.
            Convolver* copied = dynamic_cast<CBgFFTConvolver*>(result.convolvers[0]) != nullptr
                                    ? new CBgFFTConvolver()
                                    : new Convolver();
            copied->InitFrom(*result.convolvers[0]);
            result.convolvers[static_cast<std::size_t>(c)] = copied;
        }
    }

    result.spectrum = MakeSpectrum(*ir, longest, sampleRate);
    auto* waveform = new CAudioDataCurve();
    // The edited or resampled copy passes to the curve. Otherwise the curve is given the holder of
    // the source, so no second copy of the samples is made.
    if (copy != nullptr)
    {
        waveform->SetOwnedAudio(copy.release());
    }
    else
    {
        waveform->SetSharedAudio(&holder);
    }
    waveform->SetLimit(result.length);
    result.waveform = new Math::CFunctionMTRefCountProxy(waveform);
}

// Hands the result over to the pending slots. Empty curves become constants before the lock is
// taken: a flat 0 as waveform, and 1, the magnitude of a unit impulse, as spectrum.
void CConvolver::Install(Rebuilt& result)
{
    if (result.waveform == nullptr)
    {
        result.waveform = new Math::CConstantFunction(0.0);
    }
    if (result.spectrum == nullptr)
    {
        result.spectrum = new Math::CConstantFunction(1.0);
    }
    const Core::CScopedLock held(m_updater.GetOutputLock());
    for (std::size_t c = 0; c < m_pending.size(); ++c)
    {
        // An object still in its slot is queued instead of deleted here, so the lock covers
        // pointer exchanges and not the freeing of large buffers. The callback casts back to the
        // type that was queued.
        if (m_pending[c] != nullptr)
        {
            m_updater.QueueDeferred(m_pending[c],
                                    [](void* object) { delete static_cast<Convolver*>(object); });
        }
        m_pending[c] = result.convolvers[c];
    }
    // Raised under the same lock as the pointers, so code that holds the lock sees the new number
    // together with the new convolvers.
    ++m_generation;
    for (auto [pending, curve] :
         {std::pair{&m_pendingWaveform, result.waveform}, std::pair{&m_pendingSpectrum, result.spectrum}})
    {
        if (*pending != nullptr)
        {
            m_updater.QueueDeferred(*pending,
                                    [](void* object) { delete static_cast<Math::IFunction*>(object); });
        }
        *pending = curve;
    }
    m_irLength.store(static_cast<int>(result.length));
}
} // namespace Orvik::Audio::DSP::Filters
