#pragma once

#include "filters/fftconvolver/TFFT.h"

#include "math/TLUTFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Orvik::Audio::DSP::Algorithm
{
// The spectrum of one signal: overlapping Hann-windowed frames of N samples
// feed a smoothed power spectrum, shown as an instant table and a decaying
// maximum hold, both in dB over bin frequencies. TPower stores the smoothed
// powers, T is the transform's type and LT the tables' lookup table.
template <class TPower, class T, class LT> class TFFTAnalyzer
{
public:
    using TableFunction = Math::TLUTFunction<LT>;

    // Sizes the analysis: rate in Hz, N a power of two, attack and release in
    // samples, frames overlapping, bins up to maxFrequency.
    void Configure(double rate, int n, int attack, int release, int frames, double maxFrequency)
    {
        frames = std::max(frames, 1);
        bool sizeChanged = false;
        if (frames != static_cast<int>(m_frames.size()) || n != m_size)
        {
            sizeChanged = n != m_size;
            m_size = n;
            m_newSpectrum = true;
            m_frames.resize(static_cast<std::size_t>(frames));
            for (std::size_t i = 0; i < m_frames.size(); ++i)
            {
                m_frames[i].buffer.assign(static_cast<std::size_t>(n), T(0));
                m_frames[i].writeIndex = -(static_cast<int>(i) * n / frames);
            }
            m_fft.SetCount(n);
            if (static_cast<int>(m_window.size()) != n)
            {
                BuildWindow();
            }
        }
        const int bins = static_cast<int>(n * maxFrequency / rate + 0.5) + 1;
        if (bins != m_instant.GetTable().GetCount())
        {
            // Bin k lies at k * rate / N: n bins span [0, rate * (n - 1) / N].
            const T top = static_cast<T>(rate * (bins - 1) / n);
            for (TableFunction* function : {&m_instant, &m_max})
            {
                LT& table = function->GetTable();
                table.SetCount(bins);
                table.SetMin(T(0));
                table.SetMax(top);
                for (int k = 0; k < bins; ++k)
                {
                    table.SetValue(k, static_cast<T>(m_floor));
                }
            }
            m_power.assign(static_cast<std::size_t>(bins), TPower(0));
            m_newSpectrum = true;
        }
        m_releaseCoefficient = Coefficient(release, frames);
        m_attackCoefficient = Coefficient(attack, frames);
        if (sizeChanged)
        {
            Reset();
            CopyInstantToMax();
        }
    }

    // Feeds one sample; a frame that completes updates the smoothed powers.
    void PushSample(T x)
    {
        ++m_samplesSinceUpdate;
        for (Frame& frame : m_frames)
        {
            if (frame.writeIndex >= 0)
            {
                const auto index = static_cast<std::size_t>(frame.writeIndex);
                frame.buffer[index] = x * m_window[index];
            }
            if (++frame.writeIndex == m_size)
            {
                frame.writeIndex = 0;
                m_newSpectrum = true;
                AnalyseFrame(frame.buffer.data());
            }
        }
    }

    // Advances every frame over n silent samples without transforms. Frames
    // of audio analysed before reach the tables first, so that the max hold
    // decays over the silence from them, however the silence and the audio
    // before it were split among the calls.
    void AdvanceSilence(std::int64_t n)
    {
        if (m_samplesSinceUpdate > 0)
        {
            m_tablesChanged = RefreshTables() || m_tablesChanged;
        }
        m_samplesSinceUpdate += n;
        for (Frame& frame : m_frames)
        {
            std::int64_t left = n;
            while (left > 0 && frame.writeIndex < 0)
            {
                ++frame.writeIndex;
                --left;
            }
            if (left >= m_size)
            {
                std::fill(frame.buffer.begin(), frame.buffer.end(), T(0));
                frame.writeIndex = static_cast<int>((frame.writeIndex + left) % m_size);
                continue;
            }
            for (; left > 0; --left)
            {
                frame.buffer[static_cast<std::size_t>(frame.writeIndex)] = T(0);
                frame.writeIndex = (frame.writeIndex + 1) % m_size;
            }
        }
    }

    // Rebuilds both tables from the powers; false when nothing changed since
    // the last call or while the analysis is not configured (no bins to show).
    bool UpdateTables()
    {
        const bool changed = RefreshTables() || m_tablesChanged;
        m_tablesChanged = false;
        return changed;
    }

    // Clears the powers and restarts the frames; the tables keep their values.
    void Reset()
    {
        std::fill(m_power.begin(), m_power.end(), TPower(0));
        const int frames = static_cast<int>(m_frames.size());
        for (int i = 0; i < frames; ++i)
        {
            m_frames[static_cast<std::size_t>(i)].writeIndex =
                -(static_cast<int>(m_size * m_framePhase) + i * m_size / frames);
        }
        m_samplesSinceUpdate = 0;
        m_newSpectrum = true;
    }

    void CopyInstantToMax()
    {
        m_max.GetTable() = m_instant.GetTable();
        m_newSpectrum = true;
    }

    // Thresholds: absolute as a power, relative as a fraction of the range
    // from the floor to the loudest bin; each change rebuilds the tables.
    void SetAbsoluteThreshold(double power)
    {
        m_newSpectrum |= power != m_absoluteThreshold;
        m_absoluteThreshold = power;
    }
    void SetRelativeThreshold(double fraction)
    {
        m_newSpectrum |= fraction != m_relativeThreshold;
        m_relativeThreshold = fraction;
    }
    void SetPeakDecay(double decibelsPerSample) { m_peakDecay = decibelsPerSample; }
    void SetFramePhase(double phase) { m_framePhase = phase; }

    int GetSize() const { return m_size; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    double GetFloor() const { return m_floor; }
    double GetPeakDecay() const { return m_peakDecay; }
    const TableFunction& GetInstant() const { return m_instant; }
    const TableFunction& GetMax() const { return m_max; }

private:
    // The tables from the powers, where a spectrum came since they were last
    // rebuilt and the analysis is configured; whether they were rebuilt.
    bool RefreshTables()
    {
        if (!m_newSpectrum || m_power.empty())
        {
            return false;
        }
        m_newSpectrum = false;
        const double floorPower = std::pow(10.0, m_floor / 10.0);
        double threshold = std::max(floorPower, m_absoluteThreshold);
        double loudest = floorPower;
        for (const TPower p : m_power)
        {
            loudest = std::max(loudest, static_cast<double>(p));
        }
        const double loudestDecibels = 10.0 * std::log10(loudest);
        threshold = std::max(
            threshold, std::pow(10.0, (m_floor + m_relativeThreshold * (loudestDecibels - m_floor)) / 10.0));
        const double decay = m_peakDecay * static_cast<double>(m_samplesSinceUpdate);
        LT& instant = m_instant.GetTable();
        LT& maximum = m_max.GetTable();
        for (int k = 0; k < instant.GetCount(); ++k)
        {
            const double p = m_power[static_cast<std::size_t>(k)];
            const double d = p >= threshold ? 10.0 * std::log10(p) : m_floor;
            instant.SetValue(k, static_cast<T>(d));
            maximum.SetValue(k,
                             static_cast<T>(std::max(d, static_cast<double>(maximum.GetSample(k)) - decay)));
        }
        m_samplesSinceUpdate = 0;
        return true;
    }

    struct Frame
    {
        std::vector<T> buffer;
        int writeIndex = 0;
    };

    // A one-pole coefficient over which the power moves by 20 dB in the time.
    double Coefficient(int samples, int frames) const
    {
        return samples != 0
                   ? std::exp(-2.0 * std::numbers::ln10 * m_size / (static_cast<double>(frames) * samples))
                   : 0.0;
    }

    void BuildWindow()
    {
        m_window.resize(static_cast<std::size_t>(m_size));
        const double denominator = m_size > 1 ? m_size - 1 : 1;
        for (int j = 0; j < m_size; ++j)
        {
            m_window[static_cast<std::size_t>(j)] =
                static_cast<T>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * j / denominator));
        }
        m_windowTotal = m_size;
    }

    void AnalyseFrame(T* a)
    {
        m_fft.Transform(a, 1);
        const int half = m_size / 2;
        const int bins = std::min(half + 1, static_cast<int>(m_power.size()));
        const T scale = T(4) / (m_windowTotal * m_windowTotal);
        for (int k = 0; k < bins; ++k)
        {
            T p;
            if (k == 0)
            {
                p = a[0] * a[0];
            }
            else if (k == half)
            {
                p = a[1] * a[1];
            }
            else
            {
                p = a[2 * k] * a[2 * k] + a[2 * k + 1] * a[2 * k + 1];
            }
            p *= scale;
            TPower& stored = m_power[static_cast<std::size_t>(k)];
            const T c = p >= static_cast<T>(stored) ? m_attackCoefficient : m_releaseCoefficient;
            stored = FlushTiny(static_cast<TPower>(p + (static_cast<T>(stored) - p) * c));
        }
    }

    // Zero and denormal powers become 0.
    static TPower FlushTiny(TPower value)
    {
        return std::fpclassify(value) == FP_SUBNORMAL ? TPower(0) : value;
    }

    int m_size = 0;
    std::vector<Frame> m_frames;
    TFFT<T> m_fft;
    std::vector<T> m_window;
    T m_windowTotal = T(0);
    std::vector<TPower> m_power;
    TableFunction m_instant;
    TableFunction m_max;
    T m_attackCoefficient = T(0);
    T m_releaseCoefficient = T(0);
    double m_floor = -200.0;
    double m_absoluteThreshold = 0.0;
    double m_relativeThreshold = 0.0;
    double m_peakDecay = 0.0;
    std::int64_t m_samplesSinceUpdate = 0;
    bool m_newSpectrum = false;
    // Rebuilt by AdvanceSilence and not yet reported by UpdateTables.
    bool m_tablesChanged = false;
    double m_framePhase = 0.0;
};
} // namespace Orvik::Audio::DSP::Algorithm
