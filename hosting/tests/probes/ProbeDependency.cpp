// A library that the module needing a missing library links; it is built
// under another name than the one the module asks for.
extern "C" __attribute__((visibility("default"))) int ProbeDependencyValue()
{
    return 1;
}
