#pragma once

namespace Orvik::System
{
// Starts a program detached from this process, with the null-terminated
// argument vector as it is (no shell is involved, so no argument is ever
// interpreted). argv[0] names the program; without a '/' it is searched on
// PATH. The program runs in a session of its own and inherits no descriptor
// beyond standard input, output and error. The start waits up to a second
// for a program that fails at once: false when the program cannot be found
// or started, or ends within that second with a failure (a status other
// than 0, or a signal). A program still running then counts as started, and
// is reaped by a thread of the module when it ends, never left as a zombie
// of this process.
bool StartDetachedProcess(const char* const* argv);
} // namespace Orvik::System
