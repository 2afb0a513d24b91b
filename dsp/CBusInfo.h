/*
 * Describes a bus as a named, contiguous channel range that can be built from, or overwritten by,
 * any other bus description. First channel 2 with a count of 2 covers channels 2 and 3.
 */
#pragma once

#include "dsp/IBusInfo.h"

#include "datamodel/CObjectInfo.h"

namespace Orvik::Audio::DSP
{
// A bus: channelCount consecutive channels from firstChannel on.
class CBusInfo : public DataModel::CObjectInfo, public virtual IBusInfo
{
public:
    explicit CBusInfo(int channelCount = 0, const char* name = nullptr, int firstChannel = 0)
        : CObjectInfo(name), firstChannel(firstChannel), channelCount(channelCount)
    {
    }
    explicit CBusInfo(const IBusInfo& other)
        : CObjectInfo(other), firstChannel(other.GetFirstChannel()), channelCount(other.GetChannelsCount())
    {
    }
    CBusInfo(const CBusInfo& other) = default;
    CBusInfo& operator=(const CBusInfo& other) = default;

    int GetFirstChannel() const override { return firstChannel; }
    int GetChannelsCount() const override { return channelCount; }

    // The object info and both counts of the other.
    void CopyFrom(const IBusInfo& other)
    {
        // Reads the source only through its interface, so it need not be a CBusInfo. The values
        // are taken as given, without a range check.
        CopyObjectInfo(other);
        firstChannel = other.GetFirstChannel();
        channelCount = other.GetChannelsCount();
    }

    int firstChannel;
    int channelCount;
};
} // namespace Orvik::Audio::DSP
