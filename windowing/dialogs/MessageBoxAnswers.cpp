/*
 * Keeps two process-wide queues behind one mutex: answers waiting for boxes yet to open, taken
 * first in, first out, and records of boxes already shown, handed over in one go.
 */
#include "windowing/dialogs/MessageBoxAnswers.h"

#include <deque>
#include <mutex>
#include <utility>

namespace wl::detail
{
namespace
{
struct Answers
{
    std::mutex mutex;
    std::deque<int> queued;
    std::deque<ShownMessageBox> shown;
};

constexpr std::size_t kMaxShownBoxes = 16;

Answers& TheAnswers()
{
    // Never deleted, so the mutex and the queues stay usable while other static objects are
    // destroyed at exit.
    static auto* answers = new Answers;
    return *answers;
}
} // namespace

void QueueMessageBoxAnswer(int answer)
{
    Answers& answers = TheAnswers();
    std::lock_guard lock(answers.mutex);
    answers.queued.push_back(answer);
}

std::optional<int> TakeMessageBoxAnswer()
{
    Answers& answers = TheAnswers();
    std::lock_guard lock(answers.mutex);
    if (answers.queued.empty())
    {
        return std::nullopt;
    }
    const int answer = answers.queued.front();
    answers.queued.pop_front();
    return answer;
}

void NoteMessageBoxShown(ShownMessageBox box)
{
    Answers& answers = TheAnswers();
    std::lock_guard lock(answers.mutex);
    // Checked before the push, so the size stays within 16: with 16 held, the oldest goes and the
    // new box becomes the sixteenth.
    if (answers.shown.size() == kMaxShownBoxes)
    {
        answers.shown.pop_front();
    }
    answers.shown.push_back(std::move(box));
}

std::vector<ShownMessageBox> TakeShownMessageBoxes()
{
    Answers& answers = TheAnswers();
    std::lock_guard lock(answers.mutex);
    std::vector<ShownMessageBox> taken(answers.shown.begin(), answers.shown.end());
    answers.shown.clear();
    return taken;
}
} // namespace wl::detail
