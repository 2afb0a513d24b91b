#pragma once

#include <string>
#include <string_view>

namespace Orvik::AppEngine::ModelActions
{
// An "http" or "https" URL taken apart for the HTTP client: the host (an
// IPv6 literal without its brackets), the port and the request target (path
// and query, a space sent as "%20"; the fragment dropped).
struct CHttpUrl
{
    bool secure = false;
    std::string host;
    int port = 0;
    std::string target;

    // False, and the URL unchanged, for another scheme, a control character
    // or DEL anywhere, user information, an empty or malformed host, or a
    // port that is not a number from 1 to 65535.
    bool Parse(std::string_view text);
};

// The location a response sends to, made absolute against the URL that was
// asked for: a scheme-relative, absolute-path or relative-path reference is
// completed; a location with a scheme, or an empty one, stays.
std::string ResolveLocation(const std::string& requested, const std::string& location);
} // namespace Orvik::AppEngine::ModelActions
