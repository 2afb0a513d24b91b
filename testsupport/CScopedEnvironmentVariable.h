#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Orvik::TestSupport
{
// Sets (or, with null, removes) an environment variable for the scope of the
// object and restores the previous state afterwards. For tests, which run on
// one thread.
class CScopedEnvironmentVariable
{
public:
    CScopedEnvironmentVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
        {
            m_previous = previous;
        }
        if (value != nullptr)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    CScopedEnvironmentVariable(const CScopedEnvironmentVariable&) = delete;
    CScopedEnvironmentVariable& operator=(const CScopedEnvironmentVariable&) = delete;
    ~CScopedEnvironmentVariable()
    {
        if (m_previous)
        {
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        }
        else
        {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
} // namespace Orvik::TestSupport
