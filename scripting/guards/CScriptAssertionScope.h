#pragma once

#include <csetjmp>
#include <string>
#include <type_traits>

namespace Orvik::AngelScriptEngine
{
// A call into the script library whose assertions do not end the process.
// The library is built with its assertions on, and the project's own
// __assert_fail (CScriptAssertionScope.cpp; hidden, so the module exports
// none) acts only while such a call is in progress on its thread:
// - inside a compile it fails that compile: the library's builder returns
//   an error as for any text with errors, its module is cleaned up as after
//   any failed build, and the engine stays usable; the failure is kept for
//   the compile's caller (TakeFailedCompile);
// - anywhere else (a run, the collector, a reference count, an add-on) it
//   jumps back to the outermost such call to its engine on the thread (one
//   engine's script may call another's), which returns
//   false: the library's state is broken there (its collector may be left
//   marked busy), so its engine must never be called again, not even to be
//   released. Frames left by a jump are not unwound: a project frame
//   between the call and the library whose way out matters (a hold of the
//   engine's lock, a context taken) registers it as a CCleanup, which the
//   jump runs, innermost first, before it lands; such a cleanup never calls
//   the library.
// Outside every such call it prints and aborts as the C library does.
class CScriptAssertionScope
{
public:
    // The engine the calls go to: a jump leaves only that engine's calls.
    explicit CScriptAssertionScope(const void* engine) : m_engine(engine) {}
    CScriptAssertionScope(const CScriptAssertionScope&) = delete;
    CScriptAssertionScope& operator=(const CScriptAssertionScope&) = delete;

    // Runs call(); false when an assertion outside a compile ended it (the
    // jump lands in the outermost scope only).
    template <class Call> bool Run(Call&& call)
    {
        return RunCall([](void* callable) { (*static_cast<std::remove_reference_t<Call>*>(callable))(); },
                       &call);
    }
    // The assertion ("file:line: expression") that ended the run, after Run
    // returned false.
    const std::string& GetAssertion() const { return m_assertion; }

    // The assertion that failed the last compile on this thread since the
    // previous call, or an empty text.
    static std::string TakeFailedCompile();
    // The project's __assert_fail.
    [[noreturn]] static void OnAssertion(const char* assertion, const char* file, unsigned line,
                                         const char* function) noexcept;

    // What a frame undoes when a jump leaves it, registered for the frame's
    // lifetime (on this thread, nested as the frames are).
    class CCleanup
    {
    public:
        CCleanup(void (*cleanup)(void*), void* object) noexcept;
        ~CCleanup();
        CCleanup(const CCleanup&) = delete;
        CCleanup& operator=(const CCleanup&) = delete;

    private:
        friend class CScriptAssertionScope;
        void (*m_cleanup)(void*);
        void* m_object;
        CCleanup* m_outer;
    };

private:
    bool RunCall(void (*call)(void*), void* callable);

    const void* m_engine;
    CScriptAssertionScope* m_outer = nullptr;
    // The depth of the thread's active contexts at the call, and its
    // innermost cleanup then.
    unsigned m_contextDepth = 0;
    CCleanup* m_cleanups = nullptr;
    std::jmp_buf m_entry{};
    std::string m_assertion;
};
} // namespace Orvik::AngelScriptEngine
