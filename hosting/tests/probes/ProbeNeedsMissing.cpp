// A module whose dependency cannot be found when it is loaded.
extern "C" int ProbeDependencyValue();

extern "C" __attribute__((visibility("default"))) int ProbeNeedsMissing()
{
    return ProbeDependencyValue();
}
