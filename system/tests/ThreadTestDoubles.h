/*
 * Supplies commands for threading tests: one counts its runs and can report its own deletion, the
 * other runs whatever callable it was given. The count is atomic, so a test may read it while
 * another thread runs the command.
 */
#pragma once

#include "foundation/core/ICommand.h"
#include "testsupport/Sanitizers.h"

#include <atomic>
#include <functional>
#include <utility>

namespace Orvik::System::Testing
{
// Counts its runs atomically; sets the flag it was given when deleted.
class CCountingCommand : public Core::ICommand
{
public:
    explicit CCountingCommand(std::atomic<bool>* deleted = nullptr) : m_deleted(deleted) {}
    ~CCountingCommand() override
    {
        if (m_deleted != nullptr)
        {
            *m_deleted = true;
        }
    }
    void Execute() override { ++m_runs; }
    int Runs() const { return m_runs.load(); }

private:
    std::atomic<int> m_runs{0};
    // Not owned. It must outlive the command, because the destructor writes through it; null means
    // no report.
    std::atomic<bool>* m_deleted;
};

// Runs a function.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
};

using TestSupport::kUnderThreadSanitizer;
} // namespace Orvik::System::Testing
