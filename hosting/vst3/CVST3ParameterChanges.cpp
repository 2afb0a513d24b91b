/*
 * Collects parameter changes in queues that are allocated once and then reused. The first m_used
 * queues are the live ones; clearing the list only sets that count to 0, and a queue drops its old
 * identifier and points when it is next taken into use. AddPoint finds or takes a queue and then
 * inserts into it.
 */
#include "hosting/vst3/CVST3ParameterChanges.h"

#include <algorithm>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

tresult CVST3ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= m_count)
        return kInvalidArgument;
    sampleOffset = m_points[std::size_t(index)].offset;
    value = m_points[std::size_t(index)].value;
    return kResultOk;
}

tresult CVST3ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // A point at an offset already present replaces its value.
    int at = 0;
    while (at < m_count && m_points[std::size_t(at)].offset < sampleOffset)
        ++at;
    if (at < m_count && m_points[std::size_t(at)].offset == sampleOffset)
    {
        m_points[std::size_t(at)].value = value;
        index = at;
        return kResultOk;
    }
    // Tested after the search, so a full queue can still replace the value at an offset it holds.
    if (m_count >= kCapacity)
        return kResultFalse;
    // Makes a gap by shifting the later points: adding 32 to offsets 0, 64, 128 moves 64 and 128
    // up and returns index 1.
    std::move_backward(m_points.begin() + at, m_points.begin() + m_count, m_points.begin() + m_count + 1);
    m_points[std::size_t(at)] = {sampleOffset, value};
    ++m_count;
    index = at;
    return kResultOk;
}

CVST3ParameterChanges::CVST3ParameterChanges(int capacity)
{
    m_queues.reserve(std::size_t(std::max(capacity, 0)));
    // The queues are reference counted, so the deleter gives back the list's reference instead of
    // deleting.
    for (int k = 0; k < capacity; ++k)
        m_queues.emplace_back(new CVST3ParamValueQueue,
                              [](CVST3ParamValueQueue* queue) { queue->release(); });
}

CVST3ParameterChanges::~CVST3ParameterChanges() = default;

IParamValueQueue* CVST3ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= m_used)
        return nullptr;
    return m_queues[std::size_t(index)].get();
}

IParamValueQueue* CVST3ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (int k = 0; k < m_used; ++k)
    {
        if (m_queues[std::size_t(k)]->getParameterId() == id)
        {
            index = k;
            return m_queues[std::size_t(k)].get();
        }
    }
    // All queues are taken: a new parameter is refused rather than the vector grown.
    if (m_used >= int(m_queues.size()))
        return nullptr;
    index = m_used;
    CVST3ParamValueQueue* queue = m_queues[std::size_t(m_used++)].get();
    queue->Reset(id);
    return queue;
}

bool CVST3ParameterChanges::AddPoint(ParamID id, int sampleOffset, double value)
{
    // Receives the queue's index first and then the point's; neither is needed here.
    int32 index = 0;
    IParamValueQueue* queue = addParameterData(id, index);
    return queue && queue->addPoint(sampleOffset, value, index) == kResultOk;
}
} // namespace Orvik::Audio::VST3Host
