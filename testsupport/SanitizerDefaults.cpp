// Sanitizer settings of every suite.

// Libraries that lose memory of their own once per process, which
// LeakSanitizer must not count against any suite: fontconfig 2.14 while it
// parses its configuration files (every suite that draws text), Mesa's
// drivers while they load (the OpenGL tests).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

// AddressSanitizer's runtime guesses the bounds of a loaded library's
// thread-local block from the 16 bytes before it when the block starts 16
// bytes into a page, where glibc 2.36 has no such header: it reads the heap
// chunk's own header as the bounds, and LeakSanitizer then faults scanning
// them at exit (at random, as the heap places the block; seen with Mesa's
// drivers). Without the guess the blocks are still scanned, as the heap
// chunks that glibc's thread-local tables point to.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
