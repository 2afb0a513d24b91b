#pragma once

#include "foundation/core/TIArgCommand.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

namespace Orvik::Runtime
{
// An added or removed event of a dictionary that offers each entry only to
// the listeners whose name prefix the entry's name starts with, so that many
// listeners each following a few names (a wildcard group per collection item)
// do not all hear every change.
class IPrefixEntryEvent
{
public:
    using Listener = Core::TIArgCommand<IConstDynamicObjectsDictionary::Entry&>;

    // The listener hears the entries whose names start with the prefix (all
    // of them for an empty prefix), after the ordinary listeners.
    virtual void AddPrefixListener(const char* prefix, Listener* listener) = 0;
    // Forgets every registration of the listener.
    virtual void RemovePrefixListener(Listener* listener) = 0;
    virtual ~IPrefixEntryEvent() = default;
};
} // namespace Orvik::Runtime
