#pragma once

#include <memory>

namespace Orvik::Audio::Plugin
{
// Object values of a state (curves, impulse responses) held by reference.
class IKeptObjectValues
{
public:
    // Installs again the values that changed since they were kept, and only
    // those, so that nothing else reaches the processing anew; answers their
    // number. Later calls install nothing.
    virtual int Restore() = 0;
    virtual ~IKeptObjectValues() = default;
};

// A state whose object values can be kept by reference while a read that may
// be refused runs: a state written in a context holding
// kObjectValuesKeptAttribute leaves its object values out, and one read in
// such a context leaves them as they are, for the kept ones to be restored.
class IObjectValuesKeeper
{
public:
    static constexpr const char* kObjectValuesKeptAttribute = "ObjectValuesKept";

    virtual std::unique_ptr<IKeptObjectValues> KeepObjectValues() = 0;
    virtual ~IObjectValuesKeeper() = default;
};
} // namespace Orvik::Audio::Plugin
