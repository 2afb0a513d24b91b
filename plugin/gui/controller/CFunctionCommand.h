#pragma once

#include "foundation/core/ICommand.h"

#include <functional>
#include <utility>

namespace Orvik::Audio::Plugin
{
// A command running a callable: what the controller posts to the window's
// thread.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};
} // namespace Orvik::Audio::Plugin
