#pragma once

#include "filters/FlushTinyDouble.h"
#include "filters/eq/BiquadFiltersCascadeProc.h"
#include "filters/eq/BiquadLanes.h"

#include <algorithm>
#include <type_traits>

namespace Orvik::Audio::DSP::Algorithm
{
// The cascade with one filter state per channel. Storage is reserved for the
// maximum order at construction and by Reserve, so that order changes while
// processing only move counts.
template <class T> class ButterworthFilterProc : public BiquadFiltersCascadeProc<T>
{
public:
    struct SectionState
    {
        T x1 = 0;
        T x2 = 0;
        T y1 = 0;
        T y2 = 0;
    };
    struct FirstOrderState
    {
        T x1 = 0;
        T y1 = 0;
    };
    struct ChannelState
    {
        std::vector<SectionState> sections;
        FirstOrderState firstOrder;
        int order = 0;
    };

    ButterworthFilterProc(int channels, int order) : BiquadFiltersCascadeProc<T>(order)
    {
        Reserve(channels, order);
    }

    // The copy keeps the reserved storage of the original.
    ButterworthFilterProc(const ButterworthFilterProc& other)
        : BiquadFiltersCascadeProc<T>(other), m_maxOrder(other.m_maxOrder)
    {
        this->sections.reserve(static_cast<std::size_t>(m_maxOrder / 2));
        m_channels.reserve(other.m_channels.size());
        for (const ChannelState& source : other.m_channels)
        {
            ChannelState& channel = m_channels.emplace_back();
            channel.sections.reserve(static_cast<std::size_t>(m_maxOrder / 2));
            channel.sections = source.sections;
            channel.firstOrder = source.firstOrder;
            channel.order = source.order;
        }
    }
    ButterworthFilterProc& operator=(const ButterworthFilterProc&) = delete;

    // channels records sized for maxOrder and cleared; maxOrder / 2 zeroed
    // sections.
    void Reserve(int channels, int maxOrder)
    {
        m_maxOrder = std::max(maxOrder, 0);
        const std::size_t count = static_cast<std::size_t>(m_maxOrder / 2);
        this->sections.assign(count, BiquadSection<T>());
        m_channels.resize(static_cast<std::size_t>(std::max(channels, 0)));
        for (ChannelState& channel : m_channels)
        {
            channel.sections.assign(count, SectionState());
            channel.firstOrder = FirstOrderState();
            channel.order = m_maxOrder;
        }
    }

    int GetMaxOrder() const { return m_maxOrder; }
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    // Whether the cascade is one second-order section at full mix, which
    // gives what the section alone gives, except where its input is not
    // finite (the dry term 0 * x is then NaN).
    bool IsOneFullSection() const
    {
        return this->sections.size() == 1 && this->lastSectionMix == T(1) && this->firstOrderMix == T(0);
    }
    SectionState& GetSectionState(int channel, int section)
    {
        return m_channels[static_cast<std::size_t>(channel)].sections[static_cast<std::size_t>(section)];
    }

    // Follows the section count of the last SetOrder: new section states are
    // zeroed, and so is the first-order state when an odd order grows.
    void UpdateChannels()
    {
        const int whole = static_cast<int>(this->sections.size()) * 2 + (this->odd ? 1 : 0);
        for (ChannelState& channel : m_channels)
        {
            channel.sections.resize(this->sections.size());
            if (this->odd && whole > channel.order)
            {
                channel.firstOrder = FirstOrderState();
            }
            channel.order = whole;
        }
    }

    void ClearStates()
    {
        for (ChannelState& channel : m_channels)
        {
            std::fill(channel.sections.begin(), channel.sections.end(), SectionState());
            channel.firstOrder = FirstOrderState();
        }
    }

    // Filters one sample of every channel in place.
    void ProcessFrame(T* frame)
    {
        const int count = static_cast<int>(this->sections.size());
        const T lastMix = this->lastSectionMix;
        const T firstMix = this->firstOrderMix;
        const int full = lastMix != T(0) ? count - 1 : count;
        for (std::size_t c = 0; c < m_channels.size(); ++c)
        {
            ChannelState& channel = m_channels[c];
            T x = frame[c];
            for (int i = 0; i < full; ++i)
            {
                x = Run(this->sections[static_cast<std::size_t>(i)],
                        channel.sections[static_cast<std::size_t>(i)], x);
            }
            if (lastMix != T(0) && count > 0)
            {
                const std::size_t last = static_cast<std::size_t>(count - 1);
                const T y = Run(this->sections[last], channel.sections[last], lastMix * x);
                x = (T(1) - lastMix) * x + y;
            }
            if (firstMix != T(0))
            {
                FirstOrderState& state = channel.firstOrder;
                const T u = firstMix * x;
                const T y = Filters::FlushTinyDouble(this->firstB0 * u + this->firstB1 * state.x1 +
                                                     this->firstA1 * state.y1);
                state.x1 = u;
                state.y1 = y;
                x = (T(1) - firstMix) * x + y;
            }
            frame[c] = x;
        }
    }

    // Filters count samples of every channel in place (channel c's at
    // channels + c * channelStride), one section at a time over all of them;
    // the same result as ProcessFrame on each frame in turn. With
    // RoundInput, the first stage that runs hears each sample rounded to the
    // float a stream holds, as when the samples come from a filter that wrote
    // a float stream.
    template <bool RoundInput = false>
    void ProcessChannels(T* channels, int channelStride, int count) requires std::is_same_v<T, double>
    {
        const int sectionCount = static_cast<int>(this->sections.size());
        const T lastMix = this->lastSectionMix;
        const int full = lastMix != T(0) ? sectionCount - 1 : sectionCount;
        const int channelCount = static_cast<int>(m_channels.size());
        // Whether the next stage is the first to run, the one that rounds.
        bool first = RoundInput;
        for (int i = 0; i < full; ++i)
        {
            if (first)
            {
                RunBiquadChannels<false, true>(this->sections[static_cast<std::size_t>(i)], channelCount,
                                               SectionStates(i), channels, channelStride, count);
                first = false;
            }
            else
            {
                RunBiquadChannels<false>(this->sections[static_cast<std::size_t>(i)], channelCount,
                                         SectionStates(i), channels, channelStride, count);
            }
        }
        if (lastMix != T(0) && sectionCount > 0)
        {
            const BiquadSection<T>& last = this->sections[static_cast<std::size_t>(sectionCount - 1)];
            if (first)
            {
                RunBiquadChannels<true, true>(last, channelCount, SectionStates(sectionCount - 1), channels,
                                              channelStride, count, lastMix);
                first = false;
            }
            else
            {
                RunBiquadChannels<true>(last, channelCount, SectionStates(sectionCount - 1), channels,
                                        channelStride, count, lastMix);
            }
        }
        if (this->firstOrderMix != T(0))
        {
            for (int c = 0; c < channelCount; ++c)
            {
                if (first)
                {
                    RunFirstOrder<true>(m_channels[static_cast<std::size_t>(c)].firstOrder,
                                        channels + c * channelStride, count);
                }
                else
                {
                    RunFirstOrder<false>(m_channels[static_cast<std::size_t>(c)].firstOrder,
                                         channels + c * channelStride, count);
                }
            }
        }
    }

private:
    auto SectionStates(int section)
    {
        return [this, section](int channel) -> SectionState&
        { return m_channels[static_cast<std::size_t>(channel)].sections[static_cast<std::size_t>(section)]; };
    }

    template <bool RoundInput> void RunFirstOrder(FirstOrderState& state, T* samples, int count) const
    {
        const T mix = this->firstOrderMix;
        const T b0 = this->firstB0;
        const T b1 = this->firstB1;
        const T a1 = this->firstA1;
        T x1 = state.x1;
        T y1 = state.y1;
        for (int k = 0; k < count; ++k)
        {
            const T x = RoundInput ? RoundToStreamSample(samples[k]) : samples[k];
            const T u = mix * x;
            const T y = Filters::FlushTinyDouble(b0 * u + b1 * x1 + a1 * y1);
            x1 = u;
            y1 = y;
            samples[k] = (T(1) - mix) * x + y;
        }
        state.x1 = x1;
        state.y1 = y1;
    }

    static T Run(const BiquadSection<T>& section, SectionState& state, T x)
    {
        const T y = Filters::FlushTinyDouble(section.b0 * x + section.b1 * state.x1 + section.b2 * state.x2 +
                                             section.a2 * state.y2 + section.a1 * state.y1);
        state.x2 = state.x1;
        state.y2 = state.y1;
        state.x1 = x;
        state.y1 = y;
        return y;
    }

    std::vector<ChannelState> m_channels;
    int m_maxOrder = 0;
};
} // namespace Orvik::Audio::DSP::Algorithm
