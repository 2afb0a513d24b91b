// The script library is not built for ThreadSanitizer: it counts the
// references of its objects ("any", those its garbage collector frees, and
// the engine, which a script thread left running by Reset releases last)
// with atomics the sanitizer cannot see, so a last release on one thread
// after a use on another looks like a race.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:AngelScript::CScriptAny::Release\nrace:AngelScript::asCGarbageCollector\n"
           "race:AngelScript::asCScriptEngine::Release\n";
}
