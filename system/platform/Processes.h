#pragma once

namespace Orvik::System
{
// Starts a program detached from this process, with the null-terminated
// argument vector as it is (no shell is involved, so no argument is ever
// interpreted). argv[0] names the program; without a '/' it is searched on
// PATH. The program runs in a session of its own, inherits no descriptor
// beyond standard input, output and error, and is never left as a zombie of
// this process: a short-lived helper (setsid) starts it and is waited for at
// once, so the program itself is reaped by the system. True when the program
// was found and the helper started it.
bool StartDetachedProcess(const char* const* argv);
} // namespace Orvik::System
