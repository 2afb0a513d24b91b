#pragma once

#include "datamodel/DataModelRegistration.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace Orvik::AppEngine::Benchmarks
{
using Clock = std::chrono::steady_clock;

// The stage messages a model load logs.
inline constexpr const char* kParseStage = "Parsing the model...";
inline constexpr const char* kBuildStage = "Pre-Linking objects (managing dynamic collections)...";

// Registers the classes a model load makes, once.
inline void RegisterModelClasses()
{
    static const bool registered = []
    {
        Runtime::RegisterFoundationClasses();
        Math::RegisterMathClasses();
        DataModel::RegisterDataModelClasses();
        return true;
    }();
    (void)registered;
}

// Notes when each stage message of the top-level load arrives.
class CStageClock : public Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { m_times.emplace(text, Clock::now()); }
    Clock::time_point At(const char* text) const
    {
        const auto found = m_times.find(text);
        return found != m_times.end() ? found->second : Clock::time_point();
    }

private:
    std::map<std::string, Clock::time_point> m_times;
};

inline double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Writes the text to a new temporary file and returns its path; the caller
// removes it.
inline std::string WriteTemporaryModel(const std::string& text)
{
    char path[] = "/tmp/orvik-model-benchmark-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor >= 0)
    {
        close(descriptor);
    }
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
} // namespace Orvik::AppEngine::Benchmarks
