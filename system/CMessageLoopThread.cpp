/*
 * Starts the inherited loop on construction and stops it on destruction.
 */
#include "system/CMessageLoopThread.h"

namespace Orvik::System
{
CMessageLoopThread::CMessageLoopThread()
{
    Start(-1.0f);
}

CMessageLoopThread::~CMessageLoopThread()
{
    Stop();
}
} // namespace Orvik::System
