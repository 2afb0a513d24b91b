#pragma once

#include "system/CMessageLoop.h"

namespace Orvik::System
{
// A message loop whose thread runs for the object's whole life: started (with
// the default priority) by the constructor, stopped and joined by the
// destructor.
class CMessageLoopThread : public CMessageLoop
{
public:
    CMessageLoopThread();
    ~CMessageLoopThread() override;
};
} // namespace Orvik::System
