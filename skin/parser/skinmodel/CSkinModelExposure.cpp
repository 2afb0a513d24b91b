/*
 * Keeps the set of identifiers a skin model may publish and answers whether a given name is in it.
 * ExposeObject normalises an identifier and hands it, with its leading parts if expansion is on,
 * to Add, which files it as exact text or as a wildcard pattern. IsExposed tries the name with its
 * indexes folded and then as it stands, both through IsMember.
 */
#include "skin/parser/skinmodel/CSkinModelExposure.h"

#include "foundation/core/TextUtilities.h"

#include <vector>

namespace Orvik::AppEngine
{
namespace
{
bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

// The identifier with what stands between each '[' and its ']' removed.
std::string FoldIndexes(std::string_view identifier)
{
    // a[3].b[x] becomes a[].b[]. After a '[' that is not closed the rest is dropped, so a[3 gives
    // a[.
    std::string folded;
    folded.reserve(identifier.size());
    bool inIndex = false;
    for (const char c : identifier)
    {
        if (inIndex)
        {
            if (c == ']')
            {
                folded.push_back(c);
                inIndex = false;
            }
            continue;
        }
        folded.push_back(c);
        inIndex = c == '[';
    }
    return folded;
}
} // namespace

CSkinModelExposure::CSkinModelExposure(bool prefixExpansion)
    : m_identifiers(kInitialBuckets), m_prefixExpansion(prefixExpansion)
{
    m_identifiers.max_load_factor(1.0f);
}

void CSkinModelExposure::Add(std::string_view text)
{
    if (HasWildcard(text))
    {
        const auto [pattern, added] = m_patterns.emplace(text);
        if (added)
        {
            const std::string_view prefix = text.substr(0, text.find_first_of("*?"));
            // The index points into m_patterns, whose set nodes stay in place as it grows. A
            // pattern already present is not indexed twice.
            m_patternsByPrefix[std::string(prefix)].push_back(&*pattern);
            ++m_prefixLengths[prefix.size()];
        }
    }
    else if (m_identifiers.find(text) == m_identifiers.end())
    {
        m_identifiers.emplace(text);
    }
}

void CSkinModelExposure::ExposeObject(const char* identifier)
{
    if (identifier == nullptr)
    {
        return;
    }
    std::string copy(identifier);
    // The replacement is two characters long, so at + 2 resumes just behind it.
    for (std::size_t at = copy.find("[*]"); at != std::string::npos; at = copy.find("[*]", at + 2))
    {
        copy.replace(at, 3, "[]");
    }
    if (!m_prefixExpansion)
    {
        Add(copy);
        return;
    }
    const std::string_view whole(copy);
    // From here on copy must not change, since the views refer to it. For a.b[2].c this loop adds
    // a and a.b[2]; the bracket loop below adds a.b. A part that holds a wildcard becomes a
    // pattern itself.
    for (std::size_t dot = whole.find('.'); dot != std::string_view::npos; dot = whole.find('.', dot + 1))
    {
        Add(whole.substr(0, dot));
    }
    Add(whole);
    for (std::size_t bracket = whole.find('['); bracket != std::string_view::npos;
         bracket = whole.find('[', bracket + 1))
    {
        Add(whole.substr(0, bracket));
    }
}

bool CSkinModelExposure::IsMember(std::string_view text) const
{
    if (m_identifiers.find(text) != m_identifiers.end())
    {
        return true;
    }
    if (m_patterns.empty())
    {
        return false;
    }
    // WildcardMatch takes C strings, and a view need not end in a terminator.
    const std::string terminated(text);
    // Lengths come in ascending order, so the first one beyond the text ends the search. The
    // pattern bank.*.gain has the prefix "bank." of length 5, and bank.1.gain is looked up by its
    // first five characters. A pattern that starts with a wildcard has length 0 and is tried for
    // every name that reaches this loop.
    for (const auto& [length, patterns] : m_prefixLengths)
    {
        if (length > text.size())
        {
            break;
        }
        const auto found = m_patternsByPrefix.find(text.substr(0, length));
        if (found == m_patternsByPrefix.end())
        {
            continue;
        }
        for (const std::string* pattern : found->second)
        {
            ++m_visits;
            if (CoreUtilities::WildcardMatch(terminated.c_str(), pattern->c_str(), true, '\0'))
            {
                return true;
            }
        }
    }
    return false;
}

bool CSkinModelExposure::IsExposed(const char* identifier) const
{
    if (identifier == nullptr)
    {
        return false;
    }
    const std::string_view text(identifier);
    if (text.find('[') != std::string_view::npos)
    {
        const std::string folded = FoldIndexes(text);
        // Without an index content to remove, the folded text equals the original and one look-up
        // is enough.
        if (folded != text && IsMember(folded))
        {
            return true;
        }
    }
    return IsMember(text);
}

void CSkinModelExposure::CopyExposures(ISkinModelExposure& target, const char* prefix,
                                       const char* newPrefix) const
{
    // The dot keeps the prefix main from matching mainframe.gain; an entry that is just main is
    // copied unchanged as well.
    const std::string withDot = prefix != nullptr && *prefix != '\0' ? std::string(prefix) + "." : "";
    const bool renames = newPrefix != nullptr && *newPrefix != '\0';
    const auto copy = [&](const std::string& entry)
    {
        if (withDot.empty() || entry.compare(0, withDot.size(), withDot) != 0)
        {
            target.ExposeObject(entry.c_str());
        }
        else if (renames)
        {
            // Starting one character early keeps the dot: main.gain with the new prefix sub
            // becomes sub.gain, and without a new prefix gain.
            target.ExposeObject((newPrefix + entry.substr(withDot.size() - 1)).c_str());
        }
        else
        {
            target.ExposeObject(entry.substr(withDot.size()).c_str());
        }
    };
    // A snapshot, so that copying a set into itself stays well defined.
    std::vector<std::string> entries(m_identifiers.begin(), m_identifiers.end());
    entries.insert(entries.end(), m_patterns.begin(), m_patterns.end());
    for (const std::string& entry : entries)
    {
        copy(entry);
    }
}

void CSkinModelExposure::Clear()
{
    m_identifiers.clear();
    m_patterns.clear();
    m_patternsByPrefix.clear();
    m_prefixLengths.clear();
}
} // namespace Orvik::AppEngine
