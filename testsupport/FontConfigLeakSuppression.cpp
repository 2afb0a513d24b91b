// Fontconfig 2.14 loses a few bytes of its own while it parses its
// configuration files (once per process); LeakSanitizer must not count them
// against the tests of any suite that draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
