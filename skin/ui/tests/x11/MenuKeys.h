#pragma once

#include <cstdlib>
#include <string>

namespace Orvik::AppEngine::Testing
{
// Sends the keys from outside once one more of the process's windows shows
// than shows now (the menu the next click opens), however long that takes;
// after two minutes without one, it sends them anyway and the test fails.
inline void SendKeysWhenAMenuShows(const std::string& keys)
{
    const std::string count = "xdotool search --onlyvisible --class orvik 2>/dev/null | wc -l";
    std::system(("n=$(" + count + "); (i=0; while [ \"$(" + count + ")\" -le \"$n\" ] && [ $i -lt 1200 ]; " +
                 "do sleep 0.1; i=$((i+1)); done; xdotool key " + keys + ") >/dev/null 2>&1 &")
                    .c_str());
}
} // namespace Orvik::AppEngine::Testing
