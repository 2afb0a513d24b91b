#pragma once

#include <string>

namespace Orvik::AppEngine::Testing
{
// VARIABLE elements v0 to v<count>: v0 holds the text, each next one the one
// before twice, so that $v<count>$ stands for the text 2^count times.
inline std::string DoublingVariables(const std::string& text, int count)
{
    std::string variables = "<VARIABLE id='v0' value='" + text + "'/>";
    for (int i = 1; i <= count; ++i)
    {
        const std::string previous = "$v" + std::to_string(i - 1) + "$";
        variables += "<VARIABLE id='v" + std::to_string(i) + "' value='" + previous + previous + "'/>";
    }
    return variables;
}
} // namespace Orvik::AppEngine::Testing
