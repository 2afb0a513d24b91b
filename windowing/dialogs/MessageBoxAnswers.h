#pragma once

#include <optional>

namespace wl::detail
{
// Answers for the next message boxes of the process, in order (for tests):
// a box takes one when it opens and acts as the user would for it: a
// button's answer clicks that button, ID_TIMEOUT runs the time-out out, any
// other answer closes the box.
void QueueMessageBoxAnswer(int answer);
std::optional<int> TakeMessageBoxAnswer();
} // namespace wl::detail
