#pragma once

namespace Orvik::TestSupport
{
// True when built with ThreadSanitizer (g++ names it with a macro, clang with
// a feature), whose slowdown makes real-time measurements meaningless and
// whose instrumented frames are several times larger.
constexpr bool kUnderThreadSanitizer =
#if defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif
} // namespace Orvik::TestSupport
