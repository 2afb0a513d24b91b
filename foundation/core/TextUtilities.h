#pragma once

#include <cstdint>
#include <locale.h>

// Free functions over plain zero-terminated byte strings (UTF-8 handled byte
// by byte), the locale switch that keeps number conversions independent of
// the user's locale, and rounding to significant digits for display.
namespace Orvik::CoreUtilities
{
// strlen; 0 for null.
int SafeStrLen(const char* s);
// True for null or "".
bool IsNullOrEmpty(const char* s);
// Two nulls are equal, one null is not; otherwise byte-wise equality.
bool StringsEqual(const char* a, const char* b);
// A copy allocated with array new and owned by the caller; null for null.
char* DuplicateString(const char* s);
// Replaces the slot's string (freed with array delete) by a copy of s (null
// for null); nothing when s is the pointer already in the slot.
void SetOwnedString(char** slot, const char* s);

// Non-overlapping occurrences, left to right; 0 when either is null or the
// pattern is "".
int CountSubstrings(const char* s, const char* pattern);
// When start is below strlen(s): the index of the first occurrence of pattern
// (not null) at or after start, else -1. start must not be negative.
int FindSubstring(const char* s, const char* pattern, int start);
// The first index i with start <= i <= strlen(s) (the terminating zero takes
// part) whose byte is c; -1 when none or for null. start must not be negative.
int FindChar(const char* s, char c, int start);
// When start is below strlen(s): the index of the first byte from start that
// is in set, or the length of s when none is; otherwise -1. start must not be
// negative.
int FindFirstOf(const char* s, const char* set, int start);
// Searching downwards from L = strlen(s) (or min(strlen(s), n) when n > 0) to
// 0, index L included: the first index whose byte is c, else -1; -1 for null.
int FindLastChar(const char* s, char c, int n);
// The number of leading bytes that s and other share; 0 when either is null
// or s is "".
int CommonPrefixLength(const char* s, const char* other);
// True when word is a whole item of the separated list. False for null
// arguments, an empty word, or a list shorter than the word.
bool ContainsWord(const char* word, const char* list, char separator);

// True when s contains "*" or "?"; false for null.
bool HasWildcards(const char* s);
// "*" matches any run of bytes, "?" one byte; terminator ends text and pattern
// like the zero byte (callers pass 0). Without caseSensitive, A to Z match a
// to z. A "?" right after a "*" can fail where a general glob matches ("aa"
// against "*?" does not match).
bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive, char terminator);

// Upper-cases the first byte in place; null and "" untouched.
void CapitalizeFirst(char* s);
// Upper-cases a to z in place; every other byte is unchanged. Null untouched.
void ToUpper(char* s);

// Parses a floating-point number with strtod rules in the "C" locale,
// whatever the thread's locale. 0 for null (value untouched); otherwise value
// receives the result (0 when nothing was parsed) and the number of bytes
// consumed is returned.
int ParseDouble(const char* s, double& value);
// Parses a signed integer with strtol rules in the base (0: by prefix) in the
// "C" locale, clamped to the 32-bit range; 0 for null (value untouched);
// otherwise value receives it and the number of bytes consumed is returned.
int ParseLong(const char* s, int& value, int base);

// Rounds x to digits significant digits, counting them from trunc(log10(x) +
// 1), so values below 0.1 keep fewer digits than asked. digits <= 0 rounds to
// an integer. Zero, not-a-number and infinities are returned unchanged, and so
// is x when scaling it to the asked digits overflows.
double RoundToSignificantDigits(double x, int digits);

// The process's "C" locale object, created once, never freed. For strtod_l
// and the like, and for CCLocaleScope.
locale_t GetCLocale();

// Switches the calling thread to the "C" locale for its lifetime (for
// printf-style formatting), then back to the thread's previous locale.
class CCLocaleScope
{
public:
    CCLocaleScope() : m_previous(uselocale(GetCLocale())) {}
    ~CCLocaleScope() { uselocale(m_previous); }
    CCLocaleScope(const CCLocaleScope&) = delete;
    CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
    locale_t m_previous;
};

// A locale record: one owned name per category of the C runtime, in its order
// (all, collate, ctype, monetary, numeric, time); a null name leaves that
// category unchanged.
struct CLocaleRecord
{
    enum
    {
        kAll,
        kCollate,
        kCtype,
        kMonetary,
        kNumeric,
        kTime,
        kCategoryCount
    };
    char* m_names[kCategoryCount] = {};
};

// The marker that stands where a record is expected and means that the thread
// follows the process-wide locale.
inline CLocaleRecord* ProcessWideLocale()
{
    return reinterpret_cast<CLocaleRecord*>(static_cast<std::intptr_t>(-1));
}

// A new record owned by the caller (free it with FreeLocale). With a name, the
// record names that locale for all six categories, whatever the mask (callers
// pass 8 for number conversions and 63 for everything); with a null name it
// captures the calling thread's current name of each category. base is not
// consulted.
CLocaleRecord* NewLocale(int categoryMask, const char* name, CLocaleRecord* base);
// Switches the calling thread and returns what it used before: its current
// record when it runs a locale of its own (a capture of its names when no
// record was set through this function), else the process-wide marker. The
// marker puts the thread back on the process-wide locale; null changes nothing
// (a query); a record gives the thread a locale of its own with each named
// category set. The caller keeps ownership of the record, which must live
// while the thread uses it.
CLocaleRecord* UseLocale(CLocaleRecord* record);
// Frees the record; null and the process-wide marker are ignored.
void FreeLocale(CLocaleRecord* record);
} // namespace Orvik::CoreUtilities
