/*
 * Splits http and https URLs into the parts a client needs and completes redirect locations. Parse
 * cuts the text into scheme, authority and the rest, checks each with the small helpers above it,
 * and collects results in locals. It stores them in the members only at the end. ResolveLocation
 * works on plain strings and does not validate, so its result has to go through Parse before use.
 */
#include "skin/app/model_actions/CHttpUrl.h"

#include <algorithm>
#include <cctype>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
bool IsControl(char c)
{
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would count
    // as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Only the first argument is lowered, so the second must already be in lower case.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

bool IsIPv6Literal(std::string_view host)
{
    // A test of the characters, not of the address: "::1" passes, and a zone such as
    // "fe80::1%eth0" fails on the percent sign.
    return !host.empty() && host.find(':') != std::string_view::npos &&
           std::all_of(host.begin(), host.end(),
                       [](char c)
                       { return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.'; });
}

bool IsHostName(std::string_view host)
{
    // "@" is not in the set, which is how "user@host" is refused. Bytes from 0x80 up let UTF-8
    // names through.
    return !host.empty() && std::all_of(host.begin(), host.end(),
                                        [](char c)
                                        {
                                            const auto byte = static_cast<unsigned char>(c);
                                            return std::isalnum(byte) != 0 || c == '-' || c == '.' ||
                                                   c == '_' || c == '~' || byte >= 0x80;
                                        });
}

bool ParsePort(std::string_view text, int& port)
{
    // At most five digits keep the value at 99999 or less, so the sum cannot overflow. "00080"
    // gives 80, while "65536" passes here and fails the range test.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}
} // namespace

bool CHttpUrl::Parse(std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), IsControl))
        return false;
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos)
        return false;
    const std::string_view scheme = text.substr(0, schemeEnd);
    const bool isSecure = EqualsNoCase(scheme, "https");
    if (!isSecure && !EqualsNoCase(scheme, "http"))
        return false;

    std::string_view rest = text.substr(schemeEnd + 3);
    // The authority ends at the first of the three characters, or at the end of the text if there
    // is none.
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    rest.remove_prefix(authorityEnd);

    std::string_view hostText;
    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[')
    {
        // The colons inside the brackets belong to the address, so the port is looked for after
        // the closing bracket: "[::1]:8080" gives the host "::1" and the port text "8080".
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        hostText = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return false;
        hasPort = !after.empty();
        portText = hasPort ? after.substr(1) : std::string_view();
        if (!IsIPv6Literal(hostText))
            return false;
    }
    else
    {
        // The first colon splits host and port. "user:pw@host" therefore fails because "pw@host"
        // is no number, and "host:" fails on its empty port.
        const std::size_t colon = authority.find(':');
        hostText = authority.substr(0, colon);
        hasPort = colon != std::string_view::npos;
        portText = hasPort ? authority.substr(colon + 1) : std::string_view();
        if (!IsHostName(hostText))
            return false;
    }
    int parsedPort = isSecure ? 443 : 80;
    if (hasPort && !ParsePort(portText, parsedPort))
        return false;

    const std::string_view pathAndQuery = rest.substr(0, std::min(rest.find('#'), rest.size()));
    std::string parsedTarget;
    if (pathAndQuery.empty() || pathAndQuery.front() != '/')
        parsedTarget = "/";
    for (char c : pathAndQuery)
    {
        if (c == ' ')
            parsedTarget += "%20";
        else
            parsedTarget += c;
    }

    // Nothing below can refuse the URL any more, so a failed Parse leaves the earlier values in
    // place.
    secure = isSecure;
    host = hostText;
    port = parsedPort;
    target = std::move(parsedTarget);
    return true;
}
std::string ResolveLocation(const std::string& requested, const std::string& location)
{
    const std::size_t schemeEnd = requested.find("://");
    if (location.empty() || location.find("://") != std::string::npos || schemeEnd == std::string::npos)
        return location;
    // Keeps the scheme with its colon: "https:" followed by "//h/x".
    if (location.rfind("//", 0) == 0)
        return requested.substr(0, schemeEnd + 1) + location;
    const std::size_t pathStart = std::min(requested.find_first_of("/?#", schemeEnd + 3), requested.size());
    const std::string origin = requested.substr(0, pathStart);
    if (location.front() == '/')
        return origin + location;
    // Without a query or fragment the search gives npos, and the count left after the subtraction
    // still reaches the end of the string.
    const std::string path =
        requested.substr(pathStart, requested.find_first_of("?#", pathStart) - pathStart);
    const std::size_t slash = path.rfind('/');
    return origin + (slash == std::string::npos ? "/" : path.substr(0, slash + 1)) + location;
}
} // namespace Orvik::AppEngine::ModelActions
