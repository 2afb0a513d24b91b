/*
 * Passes a chosen answer on to the message box answer queue.
 */
#include "gui/platform/headless/MessageBoxAutoAnswer.h"

#include "gui/platform/dialogs/MessageBoxAnswers.h"

namespace wl::headless
{
void AutoAnswerMessageBox(int answer)
{
    detail::QueueMessageBoxAnswer(answer);
}
} // namespace wl::headless
