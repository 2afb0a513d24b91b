#pragma once

#include <functional>

namespace wl
{
class Backend;

// The layer lives from the first AcquireLayer to the last ReleaseLayer. The
// last release runs the AtLastRelease callbacks, destroys the remaining
// windows (those of the calling thread at once, others' on their threads),
// forgets classes and atoms and shuts the back-end down: the layer is back in
// its first state.
void AcquireLayer();
void ReleaseLayer();
// Called on the releasing thread at the last release, then forgotten; the
// layers above release what they keep per GUI thread.
void AtLastRelease(std::function<void()> callback);

// Makes the back-end the layer's (the caller keeps it alive).
void SelectBackend(Backend* backend);
// Whether a back-end is selected: without one nothing is shown and no user
// input arrives.
bool HasBackend();
} // namespace wl
