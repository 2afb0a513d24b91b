#pragma once

#include "foundation/core/TIReturnCommand.h"

#include <functional>
#include <utility>

namespace Orvik::AppEngine
{
// A deferred step of the build given as a function; its result is the step's.
class CFunctionLinkCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    explicit CFunctionLinkCommand(std::function<bool()> step) : m_step(std::move(step)) {}
    bool Execute() override { return m_step(); }

private:
    std::function<bool()> m_step;
};
} // namespace Orvik::AppEngine
