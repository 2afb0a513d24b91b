#pragma once

namespace wl::headless
{
// The next message box to open is answered as a user would: the answer of
// one of its buttons (IDOK, 23 to 26) clicks it, ID_TIMEOUT (-1) runs its
// time-out out, IDCANCEL closes it. Calls queue up, one per box.
void AutoAnswerMessageBox(int answer);
} // namespace wl::headless
