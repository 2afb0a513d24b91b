/*
 * Copies events in arrival order into a fixed array and hands copies back by index, refusing any
 * index outside the filled part.
 */
#include "hosting/vst3/CVST3EventList.h"

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

tresult CVST3EventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || index >= m_count)
        return kInvalidArgument;
    e = m_events[std::size_t(index)];
    return kResultOk;
}

tresult CVST3EventList::addEvent(Event& e)
{
    if (m_count >= kCapacity)
        return kResultFalse;
    m_events[std::size_t(m_count++)] = e;
    return kResultOk;
}
} // namespace Orvik::Audio::VST3Host
