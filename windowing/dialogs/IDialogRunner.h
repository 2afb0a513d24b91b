#pragma once

#include <string>
#include <vector>

namespace wl
{
// What a dialog program answered.
struct DialogRunResult
{
    enum class Outcome
    {
        // The user chose; path holds the choice.
        Chosen,
        Cancelled,
        // The program ran and failed.
        Failed,
        // The program could not be started.
        Missing
    };
    Outcome outcome = Outcome::Cancelled;
    std::string path;
};

// Runs the file and folder dialog program with an argument vector (the
// program's name first) and waits for it, keeping the calling thread's
// windows pumped meanwhile.
class IDialogRunner
{
public:
    virtual ~IDialogRunner() = default;
    virtual DialogRunResult Run(const std::vector<std::string>& arguments) = 0;
};
} // namespace wl
