#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::Core
{
// A list of listener commands that the provider executes when its event fires.
class IEventProvider
{
public:
    // Forwards to AddListener.
    virtual void Connect(ICommand* listener) = 0;
    virtual void AddListener(ICommand* listener) = 0;
    // Removes every entry of the listener; the command is not deleted.
    virtual void RemoveAllOf(ICommand* listener) = 0;
    // Removes the first entry of the listener; with deleteIt the command is
    // deleted and the caller's pointer set to null.
    virtual void RemoveListener(ICommand*& listener, bool deleteIt) = 0;
    virtual ~IEventProvider() = default;
};
} // namespace Orvik::Core
