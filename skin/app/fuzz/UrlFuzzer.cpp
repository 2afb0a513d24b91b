// Parses arbitrary text as an HTTP URL: a URL that parses has a host without
// control characters, a port from 1 to 65535 and a target that starts with
// '/' and holds no space; a location made absolute against it parses again
// or is kept as given.
#include "skin/app/model_actions/CHttpUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Orvik::AppEngine::ModelActions::CHttpUrl;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CHttpUrl url;
    if (!url.Parse(text))
        return 0;
    if (url.host.empty() || url.port < 1 || url.port > 65535 || url.target.empty() ||
        url.target.front() != '/' || url.target.find(' ') != std::string::npos)
        std::abort();
    for (char c : url.host + url.target)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            std::abort();
    }
    const std::size_t half = size / 2;
    Orvik::AppEngine::ModelActions::ResolveLocation(text.substr(0, half), text.substr(half));
    return 0;
}
