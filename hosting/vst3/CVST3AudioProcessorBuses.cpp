// The IO configurations of a hosted VST 3 plug-in, read from its buses.
#include "hosting/vst3/CVST3AudioProcessor.h"

#include "hosting/vst3/VST3SpeakerArrangement.h"
#include "hosting/vst3/VST3Strings.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// This is only the starting capacity; the list grows past it if more layouts are accepted.
constexpr int kReservedAlternatives = 256;
// Channels a slot of the alternatives tries: 1 to 8.
constexpr int kSlotChannels = 8;

// What makes two configurations equal: the channel counts, and the
// channels and names of the buses.
std::string ConfigurationKey(const DSP::IIOConfiguration& configuration)
{
    // Two buses of stereo in and out, both named Main, give "2/2|2:Main|2:Main", with a NUL after
    // each name.
    std::string key = std::to_string(configuration.GetInputs().GetCount()) + "/" +
                      std::to_string(configuration.GetOutputs().GetCount());
    for (const auto* buses : {&configuration.GetInputBuses(), &configuration.GetOutputBuses()})
    {
        key += '|';
        for (int k = 0; k < buses->GetCount(); ++k)
        {
            const DSP::IBusInfo& bus = *buses->GetAt(k);
            // The NUL ends each name. A C string can't contain one, so digits or colons in a bus
            // name can't be mistaken for the start of the next bus.
            key += std::to_string(bus.GetChannelsCount()) + ':' + (bus.GetName() ? bus.GetName() : "") + '\0';
        }
    }
    return key;
}
} // namespace

// Asks the plug-in afresh on each call, so the result reflects the arrangement it holds at that
// moment. AddAlternatives relies on this after each accepted trial.
DSP::CIOConfiguration CVST3AudioProcessor::DescribeBuses(int inputs, int outputs)
{
    std::vector<DSP::CBusInfo> buses[2];
    int totals[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
    {
        int count = side == 0 ? inputs : outputs;
        for (int index = 0; index < count; ++index)
        {
            BusInfo info{};
            // A failed query resets info, so half-written fields are not used. The bus keeps its
            // place, so the bus count still matches the count passed on below.
            if (m_guard.Call([&] { return m_component->getBusInfo(kAudio, side, index, info); },
                             kInternalError) != kResultOk)
                info = BusInfo{};
            int channels = std::clamp(info.channelCount, 0, kMaxBusChannels);
            std::string name = ToUTF8(info.name, 128);
            // The running total is the bus's first channel within its side: a stereo bus followed
            // by a mono one start at 0 and 2, for a total of 3.
            buses[side].emplace_back(channels, name.c_str(), totals[side]);
            totals[side] += channels;
        }
    }
    return DSP::CIOConfiguration(totals[0], totals[1], nullptr, nullptr, nullptr, inputs, outputs,
                                 buses[0].data(), buses[1].data());
}

// The set must hold one entry per audio bus, input buses first, then output buses. Only the
// arrangements are sent; the active flags play no part here. A failed call counts as a refusal.
bool CVST3AudioProcessor::ApplyArrangements(const CArrangementSet& set)
{
    std::vector<SpeakerArrangement> inputs(static_cast<std::size_t>(m_audioInputs));
    std::vector<SpeakerArrangement> outputs(static_cast<std::size_t>(m_audioOutputs));
    for (int bus = 0; bus < m_audioInputs; ++bus)
        inputs[std::size_t(bus)] = set[std::size_t(bus)].arrangement;
    for (int bus = 0; bus < m_audioOutputs; ++bus)
        outputs[std::size_t(bus)] = set[std::size_t(m_audioInputs + bus)].arrangement;
    return m_guard.Call(
               [&] {
                   return m_processor->setBusArrangements(inputs.data(), m_audioInputs, outputs.data(),
                                                          m_audioOutputs);
               },
               kInternalError) == kResultOk;
}

// Set 0 of m_arrangementSets belongs to the layout found here, and the sets after it to the
// alternatives.
void CVST3AudioProcessor::ReadBuses()
{
    if (!m_processor || !m_component)
    {
        // Without a plug-in there is still one set, an empty one, so index 0 exists.
        m_arrangementSets.assign(1, {});
        return;
    }
    auto count = [&](MediaType type, BusDirection direction)
    {
        // A negative count becomes 0, and buses beyond kMaxBuses are left out of everything that
        // follows.
        int32 buses = m_guard.Call([&] { return m_component->getBusCount(type, direction); }, 0);
        return std::clamp(buses, 0, kMaxBuses);
    };
    m_audioInputs = count(kAudio, kInput);
    m_audioOutputs = count(kAudio, kOutput);
    m_eventInputs = count(kEvent, kInput);
    m_eventOutputs = count(kEvent, kOutput);
    m_inputBuffers.assign(std::size_t(m_audioInputs), AudioBusBuffers{});
    m_idleInputBuffers.assign(std::size_t(m_audioInputs), AudioBusBuffers{});
    m_outputBuffers.assign(std::size_t(m_audioOutputs), AudioBusBuffers{});
    m_idleOutputBuffers.assign(std::size_t(m_audioOutputs), AudioBusBuffers{});

    CArrangementSet main;
    int lastActive[2] = {-1, -1};
    for (int bus = 0; bus < m_audioInputs + m_audioOutputs; ++bus)
    {
        const int side = bus < m_audioInputs ? kInput : kOutput;
        const int index = side == kInput ? bus : bus - m_audioInputs;
        BusInfo info{};
        bool described = m_guard.Call([&] { return m_component->getBusInfo(kAudio, side, index, info); },
                                      kInternalError) == kResultOk;
        SpeakerArrangement arrangement = 0;
        // The channel count stands in only for a bus that was described but gave no arrangement. A
        // bus without a description keeps arrangement 0 and stays inactive.
        if (described &&
            m_guard.Call([&] { return m_processor->getBusArrangement(side, index, arrangement); },
                         kInternalError) != kResultOk)
            arrangement = DefaultSpeakerArrangement(info.channelCount);
        bool active = described && (info.flags & kDefaultActive);
        if (active)
            lastActive[side] = index;
        main.push_back({active, arrangement});
    }
    // A configuration covers leading buses only, so it runs up to the last default-active one:
    // with inputs 0 and 2 active, three are described, bus 1 included. With none active, -1 + 1
    // gives 0. The cast assigns only the base part of m_processInfo. This is read before
    // AddAlternatives, whose trials change the plug-in's arrangement.
    static_cast<DSP::CIOConfiguration&>(m_processInfo) = DescribeBuses(lastActive[0] + 1, lastActive[1] + 1);
    m_arrangementSets.assign(1, main);
    AddAlternatives();
}

// Finds layouts by trial: each combination of channel counts is offered to the plug-in, and what
// it accepts is read back from its buses. The listed keys start empty, so the current layout can
// turn up again as an alternative.
void CVST3AudioProcessor::AddAlternatives()
{
    std::vector<DSP::CIOConfiguration> alternatives;
    alternatives.reserve(kReservedAlternatives);
    std::unordered_set<std::string> listed;
    const int ins = m_audioInputs;
    const int outs = m_audioOutputs;
    // Slots: first input bus, other input buses, first output bus, other
    // output buses; only those that exist.
    int slotOf[4] = {-1, -1, -1, -1};
    int slots = 0;
    for (int kind = 0; kind < 4; ++kind)
    {
        int buses = kind < 2 ? ins : outs;
        // A first-bus slot needs one bus, an other-buses slot two. One input and two outputs give
        // slots 0, 1 and 2 for first input, first output and other outputs, with slotOf[1] left at
        // -1.
        if (buses >= (kind % 2 == 0 ? 1 : 2))
            slotOf[kind] = slots++;
    }
    // This is 8 to the power of the slots, so 4096 at most. With no slots it stays 1 and the loop
    // below still runs once.
    int combinations = 1;
    for (int k = 0; k < slots; ++k)
        combinations *= kSlotChannels;
    std::vector<CBusArrangement> set(std::size_t(ins + outs));
    for (int k = 0; k < combinations; ++k)
    {
        SpeakerArrangement slotArrangement[4] = {};
        int divisor = 1;
        for (int j = 0; j < slots; ++j)
        {
            // Reads k as a base-8 number with one digit per slot. With two slots, k = 10 gives 10
            // % 8 + 1 = 3 channels for slot 0 and 1 + 1 = 2 for slot 1.
            slotArrangement[j] = DefaultSpeakerArrangement((k / divisor) % kSlotChannels + 1);
            divisor *= kSlotChannels;
        }
        auto arrangementFor = [&](int kind) { return slotOf[kind] >= 0 ? slotArrangement[slotOf[kind]] : 0; };
        // nIn and nOut say how many leading buses get an arrangement; the rest get 0. A side
        // without buses starts at 0, so its loop still runs once.
        for (int nIn = ins > 0 ? 1 : 0; nIn <= ins; ++nIn)
        {
            for (int nOut = outs > 0 ? 1 : 0; nOut <= outs; ++nOut)
            {
                for (int bus = 0; bus < ins; ++bus)
                    set[std::size_t(bus)] = {false, bus >= nIn ? 0 : arrangementFor(bus == 0 ? 0 : 1)};
                for (int bus = 0; bus < outs; ++bus)
                    set[std::size_t(ins + bus)] = {false, bus >= nOut ? 0 : arrangementFor(bus == 0 ? 2 : 3)};
                if (!ApplyArrangements(set))
                    continue;
                // One accepted arrangement yields a configuration for each number of leading
                // active buses: nIn = 2 and nOut = 1 give 1 in, 1 out and 2 in, 1 out.
                for (int i = nIn > 0 ? 1 : 0; i <= nIn; ++i)
                {
                    for (int j = nOut > 0 ? 1 : 0; j <= nOut; ++j)
                    {
                        DSP::CIOConfiguration configuration = DescribeBuses(i, j);
                        // The plug-in may report the same buses after different requests. The
                        // first request that led to a layout is the one kept for it.
                        if (!listed.insert(ConfigurationKey(configuration)).second)
                            continue;
                        alternatives.push_back(std::move(configuration));
                        // Each set is pushed together with its configuration. As set 0 is the
                        // current layout, alternative k belongs to set k + 1; a change that adds
                        // to one list alone breaks this pairing.
                        CArrangementSet added = set;
                        for (int bus = 0; bus < ins; ++bus)
                            added[std::size_t(bus)].active = bus < i;
                        for (int bus = 0; bus < outs; ++bus)
                            added[std::size_t(ins + bus)].active = bus < j;
                        m_arrangementSets.push_back(std::move(added));
                    }
                }
            }
        }
    }
    auto& configurations = m_processInfo.configurations.GetElements();
    configurations.SetSize(int(alternatives.size()), true);
    std::copy(alternatives.begin(), alternatives.end(), configurations.GetData());
}
} // namespace Orvik::Audio::VST3Host
