#include "scripting/guards/CScriptAssertionScope.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVIK_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define ORVIK_ADDRESS_SANITIZER 1
#endif

// The script library's hooks (scripting/third_party/patches/): jumps back
// to the entry of the compile in progress on this thread (returns when none
// is); the depth of the thread's stack of active contexts, and its return
// to a depth after a jump out of the contexts above.
extern "C" void asAbandonCompile();
extern "C" unsigned asActiveContextDepth();
extern "C" void asLeaveActiveContexts(unsigned depth);

namespace Orvik::AngelScriptEngine
{
namespace
{
thread_local CScriptAssertionScope* t_innermost = nullptr;
thread_local CScriptAssertionScope::CCleanup* t_cleanups = nullptr;
thread_local std::string t_failedCompile;

#ifdef ORVIK_ADDRESS_SANITIZER
// What the frames a jump leaves own is lost by design; LeakSanitizer is
// shown a copy of those frames, kept to the end, so that it reports only
// memory that nothing refers to. The copy reads the frames' poisoned slots.
__attribute__((no_sanitize("address"), noinline)) void KeepLeftFrames(const void* outermost)
{
    const void* innermost = __builtin_frame_address(0);
    static std::mutex mutex;
    static auto* kept = new std::vector<std::unique_ptr<std::uintptr_t[]>>();
    const auto* from = static_cast<const volatile std::uintptr_t*>(innermost);
    const auto* to = static_cast<const volatile std::uintptr_t*>(outermost);
    const std::size_t words = to > from ? std::size_t(to - from) : 0;
    auto copy = std::make_unique<std::uintptr_t[]>(words);
    for (std::size_t i = 0; i < words; ++i)
    {
        copy[i] = from[i];
    }
    const std::lock_guard lock(mutex);
    kept->push_back(std::move(copy));
}
#else
void KeepLeftFrames(const void*) {}
#endif
} // namespace

bool CScriptAssertionScope::RunCall(void (*call)(void*), void* callable)
{
    m_outer = t_innermost;
    m_assertion.clear();
    m_contextDepth = asActiveContextDepth();
    m_cleanups = t_cleanups;
    if (setjmp(m_entry) != 0)
    {
        t_innermost = m_outer;
        asLeaveActiveContexts(m_contextDepth);
        return false;
    }
    t_innermost = this;
    call(callable);
    t_innermost = m_outer;
    return true;
}

std::string CScriptAssertionScope::TakeFailedCompile()
{
    return std::exchange(t_failedCompile, std::string());
}

void CScriptAssertionScope::OnAssertion(const char* assertion, const char* file, unsigned line,
                                        const char* function) noexcept
{
    CScriptAssertionScope* scope = t_innermost;
    if (scope == nullptr)
    {
        std::fprintf(stderr, "%s%s%s:%u: %s%sAssertion `%s' failed.\n", program_invocation_short_name,
                     program_invocation_short_name[0] != 0 ? ": " : "", file, line,
                     function != nullptr ? function : "", function != nullptr ? ": " : "", assertion);
        std::fflush(stderr);
        std::abort();
    }
    const char* slash = std::strrchr(file, '/');
    std::string text =
        std::string(slash != nullptr ? slash + 1 : file) + ":" + std::to_string(line) + ": " + assertion;
    t_failedCompile = text;
    KeepLeftFrames(scope);
    asAbandonCompile();
    t_failedCompile.clear();
    while (scope->m_outer != nullptr && scope->m_outer->m_engine == scope->m_engine)
    {
        scope = scope->m_outer;
    }
    // The jump leaves the frames up to the outermost scope.
    if (scope != t_innermost)
    {
        KeepLeftFrames(scope);
    }
    scope->m_assertion = std::move(text);
    // The frames the jump leaves undo what matters, innermost first.
    while (t_cleanups != nullptr && t_cleanups != scope->m_cleanups)
    {
        CCleanup* cleanup = t_cleanups;
        t_cleanups = cleanup->m_outer;
        cleanup->m_cleanup(cleanup->m_object);
    }
    std::longjmp(scope->m_entry, 1);
}

CScriptAssertionScope::CCleanup::CCleanup(void (*cleanup)(void*), void* object) noexcept
    : m_cleanup(cleanup), m_object(object), m_outer(t_cleanups)
{
    t_cleanups = this;
}

CScriptAssertionScope::CCleanup::~CCleanup()
{
    t_cleanups = m_outer;
}
} // namespace Orvik::AngelScriptEngine

// The C library's assertion handler, for the script library and its add-ons
// (built with assertions on) and the project's own code; hidden, so that a
// module exports none and binds to no other.
extern "C" [[gnu::visibility("hidden")]] void __assert_fail(const char* assertion, const char* file,
                                                            unsigned int line, const char* function) noexcept
{
    Orvik::AngelScriptEngine::CScriptAssertionScope::OnAssertion(assertion, file, line, function);
}
