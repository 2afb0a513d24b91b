#pragma once

#include "plugin/IConstMIDICCMessage.h"

namespace Orvik::Audio::Plugin
{
class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(int channel) = 0;
    virtual void SetNumber(int number) = 0;
    virtual void SetValue(int value) = 0;
    // Stores all three fields; fires the changed event when forced or when
    // any of them differs.
    virtual void CopyFrom(const IConstMIDICCMessage& other, bool force) = 0;
};
} // namespace Orvik::Audio::Plugin
