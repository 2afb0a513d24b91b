#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::Audio::DSP
{
// A group of consecutive channels of a configuration, named by its object info.
class IBusInfo : public virtual DataModel::IConstObjectInfo
{
public:
    virtual int GetFirstChannel() const = 0;
    virtual int GetChannelsCount() const = 0;
};
} // namespace Orvik::Audio::DSP
