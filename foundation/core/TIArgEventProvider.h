#pragma once

#include "foundation/core/TIArgCommand.h"

namespace Orvik::Core
{
// The listener side of an event that carries one argument; the operations
// are those of IEventProvider over argument commands.
template <class Arg>
class TIArgEventProvider
{
public:
    // Forwards to AddListener.
    virtual void Connect(TIArgCommand<Arg>* listener) = 0;
    virtual void AddListener(TIArgCommand<Arg>* listener) = 0;
    // Removes every entry of the listener; the command is not deleted.
    virtual void RemoveAllOf(TIArgCommand<Arg>* listener) = 0;
    // Without deleteIt removes the first entry of the listener. With deleteIt
    // removes every entry of it, deletes it and sets the caller's pointer to null.
    virtual void RemoveListener(TIArgCommand<Arg>*& listener, bool deleteIt) = 0;
    virtual ~TIArgEventProvider() = default;
};
} // namespace Orvik::Core
