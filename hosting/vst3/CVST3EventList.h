#pragma once

#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/abi/VST3Events.h"

#include <array>

namespace Orvik::Audio::VST3Host
{
// A list of up to kCapacity events, allocated once: an event beyond it is
// refused.
class CVST3EventList : public TVST3Object<OrvikExt::VST3::IEventList>
{
public:
    static constexpr int kCapacity = 2048;

    OrvikExt::VST3::int32 getEventCount() override { return m_count; }
    OrvikExt::VST3::tresult getEvent(OrvikExt::VST3::int32 index, OrvikExt::VST3::Event& e) override;
    OrvikExt::VST3::tresult addEvent(OrvikExt::VST3::Event& e) override;

    void Clear() { m_count = 0; }
    const OrvikExt::VST3::Event& GetAt(int index) const { return m_events[std::size_t(index)]; }

private:
    std::array<OrvikExt::VST3::Event, kCapacity> m_events{};
    int m_count = 0;
};
} // namespace Orvik::Audio::VST3Host
