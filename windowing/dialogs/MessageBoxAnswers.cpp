#include "windowing/dialogs/MessageBoxAnswers.h"

#include <deque>
#include <mutex>

namespace wl::detail
{
namespace
{
struct Answers
{
    std::mutex mutex;
    std::deque<int> queued;
};

Answers& TheAnswers()
{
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
} // namespace wl::detail
