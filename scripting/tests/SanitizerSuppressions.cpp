// The script library is not built for ThreadSanitizer: it counts the
// references of its objects ("any" and those its garbage collector frees)
// with atomics the sanitizer cannot see, so a last release on one thread
// after a use on another looks like a race.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:AngelScript::CScriptAny::Release\nrace:AngelScript::asCGarbageCollector\n";
}
