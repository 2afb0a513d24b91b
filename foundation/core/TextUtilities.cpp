/*
 * Works on zero-terminated byte strings (copying, searching, wildcard matching, case change,
 * number parsing) and switches the locale of the calling thread. Case changes touch ASCII letters
 * only, so multi-byte UTF-8 sequences pass through whole. Number parsing goes through GetCLocale,
 * whose object is made on first use and shared from then on. The locale switch keeps its state per
 * thread in t_localeState: UseLocale turns a record into a C library locale object, installs it
 * and returns the earlier record, which the caller can hand back later to restore it.
 */
#include "foundation/core/TextUtilities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <string_view>
#include <vector>

namespace Orvik::CoreUtilities
{
namespace
{
// With terminator 0 both tests are the same, so only the zero byte ends the string.
bool IsEnd(char c, char terminator)
{
    return c == '\0' || c == terminator;
}

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The C runtime category and mask of each slot of a locale record.
const int g_categories[CLocaleRecord::kCategoryCount] = {LC_ALL,      LC_COLLATE, LC_CTYPE,
                                                         LC_MONETARY, LC_NUMERIC, LC_TIME};
// NewLocale reads the categories and UseLocale the masks, both by the slot order of CLocaleRecord,
// so the two tables and that enum must change together.
const int g_categoryMasks[CLocaleRecord::kCategoryCount] = {LC_ALL_MASK,      LC_COLLATE_MASK, LC_CTYPE_MASK,
                                                            LC_MONETARY_MASK, LC_NUMERIC_MASK, LC_TIME_MASK};

// What the locale switch of a thread remembers.
struct CThreadLocaleState
{
    // The record that the thread uses (null until first needed, or the
    // process-wide marker), and the locale object that it describes.
    CLocaleRecord* m_record = nullptr;
    // Compared with the thread's current locale object: a mismatch tells UseLocale that the thread
    // was switched elsewhere and that m_record no longer describes it.
    locale_t m_recordLocale = nullptr;
    // The locale object that UseLocale made for this thread.
    locale_t m_ownLocale = nullptr;
    // Records captured on this thread; they live as long as the thread since
    // callers hand them back to UseLocale without owning them.
    std::vector<std::unique_ptr<CLocaleRecord, void (*)(CLocaleRecord*)>> m_captures;

    // A locale object must not be freed while in use, so the thread first returns to the global
    // locale if it still runs on m_ownLocale. The captured records go after this body, with the
    // vector.
    ~CThreadLocaleState()
    {
        if (m_ownLocale != nullptr)
        {
            if (uselocale(nullptr) == m_ownLocale)
            {
                uselocale(LC_GLOBAL_LOCALE);
            }
            freelocale(m_ownLocale);
        }
    }
};

thread_local CThreadLocaleState t_localeState;
} // namespace

int SafeStrLen(const char* s)
{
    return s != nullptr ? static_cast<int>(std::strlen(s)) : 0;
}

bool IsNullOrEmpty(const char* s)
{
    return s == nullptr || *s == '\0';
}

bool StringsEqual(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
    {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}

char* DuplicateString(const char* s)
{
    if (s == nullptr)
    {
        return nullptr;
    }
    const std::size_t size = std::strlen(s) + 1;
    char* copy = new char[size];
    std::memcpy(copy, s, size);
    return copy;
}

void SetOwnedString(char** slot, const char* s)
{
    if (*slot == s)
    {
        return;
    }
    // Copy before freeing: s may lie inside the slot's string.
    char* copy = DuplicateString(s);
    delete[] * slot;
    *slot = copy;
}

int CountSubstrings(const char* s, const char* pattern)
{
    // An empty pattern must stop here: strstr finds it at once, and a loop stepping by its length
    // of 0 would not advance.
    if (s == nullptr || IsNullOrEmpty(pattern))
    {
        return 0;
    }
    const std::size_t patternLength = std::strlen(pattern);
    int count = 0;
    // Stepping past the whole match keeps matches apart: "aa" in "aaaa" counts 2, not 3.
    for (const char* found = std::strstr(s, pattern); found != nullptr;
         found = std::strstr(found + patternLength, pattern))
    {
        ++count;
    }
    return count;
}

int FindSubstring(const char* s, const char* pattern, int start)
{
    // A null s has length 0, so a start of 0 or more returns here before the pointer arithmetic
    // below.
    if (start >= SafeStrLen(s))
    {
        return -1;
    }
    const char* found = std::strstr(s + start, pattern);
    return found != nullptr ? static_cast<int>(found - s) : -1;
}

int FindChar(const char* s, char c, int start)
{
    if (s == nullptr)
    {
        return -1;
    }
    const int length = SafeStrLen(s);
    for (int i = start; i <= length; ++i)
    {
        if (s[i] == c)
        {
            return i;
        }
    }
    return -1;
}

int FindFirstOf(const char* s, const char* set, int start)
{
    if (start >= SafeStrLen(s))
    {
        return -1;
    }
    // strcspn counts from start and stops at the terminating zero: for "a,b;c", the set ",;" and
    // start 2 it gives 1, so the result is 3.
    return start + static_cast<int>(std::strcspn(s + start, set));
}

int FindLastChar(const char* s, char c, int n)
{
    if (s == nullptr)
    {
        return -1;
    }
    int last = SafeStrLen(s);
    if (n > 0 && n < last)
    {
        last = n;
    }
    // For "a/b/c" and '/', n = 2 starts at index 2 and finds 1, while n = 0 starts at the
    // terminating zero and finds 3.
    for (int i = last; i >= 0; --i)
    {
        if (s[i] == c)
        {
            return i;
        }
    }
    return -1;
}

int CommonPrefixLength(const char* s, const char* other)
{
    if (s == nullptr || other == nullptr)
    {
        return 0;
    }
    int n = 0;
    // Testing only s for its end is enough: where other ends first, its zero differs from the byte
    // of s.
    while (s[n] != '\0' && s[n] == other[n])
    {
        ++n;
    }
    return n;
}

bool ContainsWord(const char* word, const char* list, char separator)
{
    if (IsNullOrEmpty(word) || list == nullptr)
    {
        return false;
    }
    const std::string_view items(list);
    const std::string_view item(word);
    // A hit inside a longer item is passed over: "gain" in "again,gain" is met at 1, where 'a'
    // precedes it, and then at 6, after the separator.
    for (std::size_t index = items.find(item); index != std::string_view::npos;
         index = items.find(item, index + 1))
    {
        const std::size_t end = index + item.size();
        const bool startsItem = index == 0 || items[index - 1] == separator;
        const bool endsItem = end == items.size() || items[end] == separator;
        if (startsItem && endsItem)
        {
            return true;
        }
    }
    return false;
}

bool HasWildcards(const char* s)
{
    return s != nullptr && std::strpbrk(s, "*?") != nullptr;
}

// Walks text and pattern together without recursion. A mismatch after a "*" lets the "*" take more
// text and moves on; only when the text runs out with pattern left does the search go back, to the
// start positions counted by back.
bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive, char terminator)
{
    const auto same = [caseSensitive](char a, char b)
    { return caseSensitive ? a == b : FoldCase(a) == FoldCase(b); };
    int t = 0;
    int p = 0;
    // The pattern position just after the last "*", and the text position
    // where that "*" was met; -1 while there is none.
    int star = -1;
    int back = -1;
    for (;;)
    {
        if (!IsEnd(text[t], terminator))
        {
            if (same(text[t], pattern[p]) || pattern[p] == '?')
            {
                ++t;
                ++p;
            }
            else if (pattern[p] == '*')
            {
                ++p;
                star = p;
                back = t;
                if (IsEnd(pattern[p], terminator))
                {
                    return true;
                }
            }
            else
            {
                // Without an earlier "*" nothing can absorb the mismatching byte.
                if (star < 0)
                {
                    return false;
                }
                // A partial match after the "*" failed, so matching restarts there, and the
                // current byte may already be its first. For "abab" against "*ab", the second 'a'
                // fails against the pattern's end and is at once taken as the new start.
                if (p != star)
                {
                    p = star;
                    if (same(text[t], pattern[star]))
                    {
                        ++p;
                    }
                }
                ++t;
            }
        }
        else
        {
            if (IsEnd(pattern[p], terminator))
            {
                return true;
            }
            if (pattern[p] == '?')
            {
                return false;
            }
            // At the end of the text a "*" matches the empty run.
            if (pattern[p] == '*')
            {
                ++p;
            }
            else
            {
                // Every start after the last "*" has been tried once back reaches the end of the
                // text. This bound ends the loop.
                if (back < 0 || IsEnd(text[back], terminator))
                {
                    return false;
                }
                // The forward pass can skip an overlapping start. "aaab" against "*aab" runs out
                // of text twice, and the retry from index 1 then matches. Each retry moves back up
                // by one.
                t = back;
                p = star;
                ++back;
            }
        }
    }
}

void CapitalizeFirst(char* s)
{
    if (s != nullptr)
    {
        *s = UpperCase(*s);
    }
}

void ToUpper(char* s)
{
    for (; s != nullptr && *s != '\0'; ++s)
    {
        *s = UpperCase(*s);
    }
}

int ParseDouble(const char* s, double& value)
{
    if (s == nullptr)
    {
        return 0;
    }
    char* end = nullptr;
    value = strtod_l(s, &end, GetCLocale());
    return static_cast<int>(end - s);
}

int ParseLong(const char* s, int& value, int base)
{
    if (s == nullptr)
    {
        return 0;
    }
    char* end = nullptr;
    const long parsed = strtol_l(s, &end, base, GetCLocale());
    // long is 64-bit here: clamp as a 32-bit strtol saturates.
    value = static_cast<int>(std::clamp<long>(parsed, INT_MIN, INT_MAX));
    return static_cast<int>(end - s);
}

double RoundToSignificantDigits(double x, int digits)
{
    if (x == 0 || !std::isfinite(x))
    {
        return x;
    }
    // Negative values are rounded as their mirror image, so halves go away from zero: -2.5 with 0
    // digits gives -3.
    if (x < 0)
    {
        return -RoundToSignificantDigits(-x, digits);
    }
    if (digits <= 0)
    {
        return std::floor(x + 0.5);
    }
    // The number of decimals to keep, negative when digits before the point are rounded off. For
    // 123.456 and 4 digits, log10(x) + 1 is about 3.09, so power is 4 - 3 = 1, the scaled value
    // 1234.56 and the result 123.5.
    const int power = digits - static_cast<int>(std::trunc(std::log10(x) + 1));
    const double scale = std::pow(10.0, power);
    const double scaled = x * scale;
    if (!std::isfinite(scaled))
    {
        return x;
    }
    return std::floor(scaled + 0.5) / scale;
}

locale_t GetCLocale()
{
    // Initialization of a local static is thread-safe, so concurrent first calls still make one
    // object.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return cLocale;
}

CLocaleRecord* NewLocale(int /*categoryMask*/, const char* name, CLocaleRecord* /*base*/)
{
    auto* record = new CLocaleRecord;
    if (name != nullptr)
    {
        for (char*& slot : record->m_names)
        {
            slot = DuplicateString(name);
        }
        return record;
    }
    // A capture of the thread's names; "all" is named only when every
    // category agrees.
    bool uniform = true;
    // Starts at collate because every later name is compared with that one. The names belong to
    // the C library, so they are copied.
    for (int i = CLocaleRecord::kCollate; i < CLocaleRecord::kCategoryCount; ++i)
    {
        record->m_names[i] = DuplicateString(nl_langinfo(_NL_LOCALE_NAME(g_categories[i])));
        uniform = uniform && std::strcmp(record->m_names[i], record->m_names[CLocaleRecord::kCollate]) == 0;
    }
    // With mixed categories the "all" slot stays null, and UseLocale then applies the five names
    // one by one.
    if (uniform)
    {
        record->m_names[CLocaleRecord::kAll] = DuplicateString(record->m_names[CLocaleRecord::kCollate]);
    }
    return record;
}

CLocaleRecord* UseLocale(CLocaleRecord* record)
{
    CThreadLocaleState& state = t_localeState;
    // A null argument only asks for the current locale object of the thread.
    const locale_t current = uselocale(nullptr);
    CLocaleRecord* previous = ProcessWideLocale();
    if (current != LC_GLOBAL_LOCALE)
    {
        if (state.m_record == nullptr || state.m_record == ProcessWideLocale() ||
            state.m_recordLocale != current)
        {
            // The thread's locale was not set through this function: capture it.
            state.m_captures.emplace_back(NewLocale(63, nullptr, nullptr), FreeLocale);
            // The record is allocated on its own, so this pointer stays valid when m_captures
            // grows.
            state.m_record = state.m_captures.back().get();
            state.m_recordLocale = current;
        }
        previous = state.m_record;
    }
    // The query ends only after the capture step, so even a null argument can add a record to
    // m_captures.
    if (record == nullptr)
    {
        return previous;
    }
    if (record == ProcessWideLocale())
    {
        // The thread must leave its own locale object before that object is freed.
        uselocale(LC_GLOBAL_LOCALE);
        if (state.m_ownLocale != nullptr)
        {
            freelocale(state.m_ownLocale);
            state.m_ownLocale = nullptr;
        }
        state.m_record = record;
        state.m_recordLocale = LC_GLOBAL_LOCALE;
        return previous;
    }
    // Works on a copy, since newlocale may modify or free its base. If copying fails, the thread
    // keeps the locale it had.
    locale_t made = duplocale(current);
    if (made == nullptr)
    {
        return previous;
    }
    // Slot kAll has to come first: it replaces the whole object and would otherwise wipe out
    // categories set before it.
    for (int i = 0; i < CLocaleRecord::kCategoryCount; ++i)
    {
        if (record->m_names[i] == nullptr)
        {
            continue;
        }
        // An unknown name leaves its category as it was. A whole locale is
        // made without a base: glibc may hand back its shared "C" object
        // without releasing the base it was given.
        if (i == CLocaleRecord::kAll)
        {
            const locale_t whole = newlocale(LC_ALL_MASK, record->m_names[i], nullptr);
            if (whole != nullptr)
            {
                freelocale(made);
                made = whole;
            }
            continue;
        }
        // On success newlocale has consumed made, and only the returned object may be used; on
        // failure made is unchanged and still held here.
        const locale_t changed = newlocale(g_categoryMasks[i], record->m_names[i], made);
        if (changed != nullptr)
        {
            made = changed;
        }
    }
    // The new object is installed before the old one is freed, because the thread may still be
    // running on the old one.
    uselocale(made);
    if (state.m_ownLocale != nullptr)
    {
        freelocale(state.m_ownLocale);
    }
    state.m_ownLocale = made;
    state.m_record = record;
    state.m_recordLocale = made;
    return previous;
}

void FreeLocale(CLocaleRecord* record)
{
    if (record == nullptr || record == ProcessWideLocale())
    {
        return;
    }
    for (char* name : record->m_names)
    {
        delete[] name;
    }
    delete record;
}
} // namespace Orvik::CoreUtilities
