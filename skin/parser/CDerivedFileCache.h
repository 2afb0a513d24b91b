#pragma once

#include "skin/parser/TextHash.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Orvik::AppEngine
{
// The answers of the derived-file look-up for one parse: the file named by an
// attribute's value, resolved against a folder, with a text inserted before
// its extension, is either a path the parse may read or missing. Files do not
// change within a parse; the parser empties the cache when a parse starts.
class CDerivedFileCache
{
public:
    using Answer = std::optional<std::string>;

    // The kept answer, null when the question was not asked yet.
    const Answer* Find(std::string_view folder, std::string_view value, std::string_view inserted);
    void Remember(std::string_view folder, std::string_view value, std::string_view inserted, Answer answer);
    void Clear() { m_answers.clear(); }

private:
    void MakeKey(std::string_view folder, std::string_view value, std::string_view inserted);

    std::unordered_map<std::string, Answer, TextHash, TextEqual> m_answers{kInitialBuckets};
    std::string m_key;
};
} // namespace Orvik::AppEngine
