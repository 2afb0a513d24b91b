// Libraries that lose memory of their own once per process, which
// LeakSanitizer must not count against any suite: fontconfig 2.14 while it
// parses its configuration files (every suite that draws text), Mesa's
// drivers while they load (the OpenGL tests).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}
