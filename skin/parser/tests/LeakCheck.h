#pragma once

// Whether LeakSanitizer finds memory that nothing points to any more, checked
// on the spot; always false in trees without it.
#if defined(__SANITIZE_ADDRESS__)
#define ORVIK_SKIN_TESTS_HAVE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVIK_SKIN_TESTS_HAVE_LSAN 1
#endif
#endif

#if defined(ORVIK_SKIN_TESTS_HAVE_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace Orvik::AppEngine::Testing
{
inline bool LeaksFound()
{
#if defined(ORVIK_SKIN_TESTS_HAVE_LSAN)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}
} // namespace Orvik::AppEngine::Testing
