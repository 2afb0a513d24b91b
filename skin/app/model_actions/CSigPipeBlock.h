#pragma once

#include <signal.h>

namespace Orvik::AppEngine::ModelActions
{
// Keeps SIGPIPE from the calling thread for its lifetime, so that a peer
// closing a connection mid-write cannot end the host; a SIGPIPE raised
// meanwhile is consumed before the thread's mask is restored.
class CSigPipeBlock
{
public:
    CSigPipeBlock();
    CSigPipeBlock(const CSigPipeBlock&) = delete;
    CSigPipeBlock& operator=(const CSigPipeBlock&) = delete;
    ~CSigPipeBlock();

private:
    sigset_t m_previous;
};
} // namespace Orvik::AppEngine::ModelActions
