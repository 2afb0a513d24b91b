#pragma once

namespace wl
{
// A thread is serviced while a servicing request of it is open (an editor of
// it is shown) and whenever it pumps or waits; other threads' posts and sends
// to an unserviced thread fail at once. Counted per thread.
void BeginServicing();
// Dispatches what is already posted and sent, then closes the request.
void EndServicing();
// The calling thread may only post from now on (an audio thread). Called
// before the thread's first post, it also makes the thread's layer state, so
// that posting never allocates.
void MarkRealtimeThread();
} // namespace wl
