/*
 * Stores look-up answers in a hash map under one joined key. The key is built in a member so that
 * its storage can be reused from call to call. Even Find therefore changes the object, and threads
 * cannot share it without a lock.
 */
#include "skin/parser/CDerivedFileCache.h"

namespace Orvik::AppEngine
{
// The three texts joined by zero bytes, which no path or attribute value holds.
void CDerivedFileCache::MakeKey(std::string_view folder, std::string_view value, std::string_view inserted)
{
    m_key.assign(folder);
    m_key += '\0';
    m_key += value;
    m_key += '\0';
    m_key += inserted;
}

const CDerivedFileCache::Answer* CDerivedFileCache::Find(std::string_view folder, std::string_view value,
                                                         std::string_view inserted)
{
    MakeKey(folder, value, inserted);
    const auto entry = m_answers.find(std::string_view(m_key));
    // Null means not asked yet, while a pointer to an empty answer means a file known to be
    // missing. The pointer survives later insertions but not Clear.
    return entry != m_answers.end() ? &entry->second : nullptr;
}

void CDerivedFileCache::Remember(std::string_view folder, std::string_view value, std::string_view inserted,
                                 Answer answer)
{
    MakeKey(folder, value, inserted);
    m_answers.insert_or_assign(m_key, std::move(answer));
}
} // namespace Orvik::AppEngine
