#pragma once

#include "windowing/core/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace wl::detail
{
// Answers for the next message boxes of the process, in order (for tests):
// a box takes one when it opens and acts as the user would for it: a
// button's answer clicks that button, ID_TIMEOUT runs the time-out out, any
// other answer closes the box.
void QueueMessageBoxAnswer(int answer);
std::optional<int> TakeMessageBoxAnswer();

// A message box as it was shown: its texts, its owner and where it stood.
struct ShownMessageBox
{
    std::string caption;
    std::string text;
    HWND owner = nullptr;
    RECT rect{0, 0, 0, 0};
};

// The boxes shown since the last call, oldest first, at most the last 16
// (for tests).
void NoteMessageBoxShown(ShownMessageBox box);
std::vector<ShownMessageBox> TakeShownMessageBoxes();
} // namespace wl::detail
