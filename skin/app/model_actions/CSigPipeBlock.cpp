/*
 * Blocks SIGPIPE for one thread during a scope and gives back the mask saved at the start.
 */
#include "skin/app/model_actions/CSigPipeBlock.h"

#include <pthread.h>

#include <ctime>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
sigset_t SigPipeSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}
} // namespace

CSigPipeBlock::CSigPipeBlock()
{
    const sigset_t set = SigPipeSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

CSigPipeBlock::~CSigPipeBlock()
{
    // It was blocked before too: the mask needs no change, and a pending signal stays pending.
    if (sigismember(&m_previous, SIGPIPE) == 1)
        return;
    const sigset_t set = SigPipeSet();
    // A zero timeout polls instead of waiting.
    const timespec now{0, 0};
    while (sigtimedwait(&set, nullptr, &now) == SIGPIPE)
    {
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
} // namespace Orvik::AppEngine::ModelActions
