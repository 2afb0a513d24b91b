/*
 * Passes a test's chosen answer on to the message box answer queue.
 */
#include "windowing/headless/MessageBoxAutoAnswer.h"

#include "windowing/dialogs/MessageBoxAnswers.h"

namespace wl::headless
{
void AutoAnswerMessageBox(int answer)
{
    detail::QueueMessageBoxAnswer(answer);
}
} // namespace wl::headless
