/*
 * Rewrites a text by carrying what the '*'s of one pattern matched over into the '*'s of another.
 * Both patterns are cut at their stars, the captures are located in the text, and the
 * replacement's pieces are joined with them. Nothing here checks that the text matches the
 * pattern, so callers should have matched it before.
 */
#include "skin/model/SubstituteWildcards.h"

#include <vector>

namespace Orvik::AppEngine
{
namespace
{
// Yields one piece more than there are stars, so front() is valid even for an empty pattern; "a*"
// gives "a" and "".
std::vector<std::string> PiecesOf(const std::string& pattern)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t star = pattern.find('*', start);
        pieces.push_back(pattern.substr(start, star - start));
        if (star == std::string::npos)
        {
            return pieces;
        }
        start = star + 1;
    }
}

// What each '*' of the pattern matched, found by locating the pattern's next
// literal piece in the text; '?' counts as a literal here.
std::vector<std::string> CapturesOf(const std::string& text, const std::vector<std::string>& pieces)
{
    std::vector<std::string> captures;
    // The first piece is skipped by its length, without comparison.
    std::size_t position = std::min(pieces.front().size(), text.size());
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        const std::string& literal = pieces[i];
        std::size_t end = text.size();
        if (i + 1 < pieces.size() || !literal.empty())
        {
            // A middle piece takes its leftmost occurrence, the last one is anchored at the end:
            // "a.b.b" against "a*.b" captures ".b".
            const std::size_t found = i + 1 < pieces.size() ? text.find(literal, position)
                                                            : (text.size() >= literal.size() + position
                                                                   ? text.size() - literal.size()
                                                                   : std::string::npos);
            end = found == std::string::npos ? text.size() : found;
        }
        captures.push_back(text.substr(position, end - position));
        position = std::min(end + literal.size(), text.size());
    }
    return captures;
}
} // namespace

// "Osc1Gain" with "Osc*Gain" and "Lfo*Rate" gives "Lfo1Rate".
std::string SubstituteWildcards(const std::string& text, const std::string& pattern,
                                const std::string& replacement)
{
    const std::vector<std::string> captures = CapturesOf(text, PiecesOf(pattern));
    const std::vector<std::string> pieces = PiecesOf(replacement);
    std::string result = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        if (i - 1 < captures.size())
        {
            result += captures[i - 1];
        }
        result += pieces[i];
    }
    return result;
}
} // namespace Orvik::AppEngine
