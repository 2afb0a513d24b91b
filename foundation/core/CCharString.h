#pragma once

#include "foundation/core/CExpGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TMemoryCopier.h"
#include "foundation/core/TNCDynamicVector.h"

namespace Orvik::Core
{
// The text of the framework string: a growable buffer of bytes with a
// terminating zero. Texts are UTF-8 but every operation works on bytes.
//
// count is the number of bytes in use with the terminating zero: 0 means no
// text at all (built from null, cleared or detached), 1 the empty text "",
// and a text of n bytes has count n + 1. A string with count below 2 is
// empty and gives a shared "" from GetCString.
//
// Lengths, indices and counts are numbers of bytes; allowShrink flags are
// passed on to SetSize, which this base implements without keeping the bytes
// on reallocation (only the constructor from a C string uses that; every
// string object is a TDynamicVector, whose SetSize keeps them).
template <> class TNCDynamicVector<char, CExpGrowthStrategy>
{
public:
    TNCDynamicVector(const TNCDynamicVector&) = delete;
    virtual ~TNCDynamicVector();

    // Sets count and manages the buffer by the growth rule. A caller that
    // enlarges the count by hand writes the bytes and the terminating zero.
    virtual void SetSize(int count, bool allowShrink);

    // Assign(other, true).
    TNCDynamicVector& operator=(const TNCDynamicVector& other);
    // Null: no text and no buffer. Otherwise a copy of the text.
    TNCDynamicVector& operator=(const char* text);

    // Copies the other string's text (what its GetCString gives).
    void Assign(const TNCDynamicVector& other, bool allowShrink);
    // Null: no text and no buffer, whatever the flag. Otherwise a copy.
    void Assign(const char* text, bool allowShrink);

    // Takes ownership of a buffer allocated with array new (count = capacity =
    // strlen + 1) after freeing the current one. Null: no buffer.
    void Attach(char* buffer);
    // Hands the buffer (null when none) to the caller, who frees it with array
    // delete; the string is left with no buffer.
    char* Detach();
    // A new array (owned by the caller) holding the text and its zero.
    char* Duplicate() const;

    // Byte-wise equality of the texts; a null text compares as "".
    bool operator==(const TNCDynamicVector& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const TNCDynamicVector& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }
    // Byte-wise ordering, bytes taken unsigned; a proper prefix is smaller.
    bool operator<(const TNCDynamicVector& other) const;

    // Appends the other string's text; appending a string to itself doubles it.
    void Append(const TNCDynamicVector& other, bool allowShrink = false);
    // Null or "": nothing changes (a count-0 string stays count 0).
    void Append(const char* text, bool allowShrink = false);
    // Exactly n bytes (zero bytes included) and a terminating zero; n < 0:
    // nothing; n = 0 turns a count-0 string into "".
    void Append(const char* bytes, int n, bool allowShrink);
    // Inserts the text before position; nothing for a null text or a position
    // outside 0..length.
    void Insert(const char* text, int position);

    // Characters first..last inclusive of source (last = -1 or beyond the end:
    // to the end). first at or beyond source's length gives no text. first
    // must not be negative.
    void AssignSubString(const TNCDynamicVector& source, int first, int last, bool allowShrink);
    // destination.AssignSubString(*this, first, last, false).
    void GetSubString(int first, int last, TNCDynamicVector& destination) const;
    // The first n characters of source, n limited to source's length; n <= 0
    // gives no text.
    void AssignLeft(const TNCDynamicVector& source, int n, bool allowShrink);
    // Keeps the first n characters (n < 0 counts as 0); nothing when n is not
    // below the length.
    void Truncate(int n, bool allowShrink);

    // First index i with start <= i <= length whose byte is c (the terminating
    // zero takes part); -1 when none. start must not be negative.
    int Find(char c, int start = 0) const;
    // First occurrence of pattern at or after start; an empty pattern gives
    // start; -1 when start >= length or there is none.
    int Find(const char* pattern, int start = 0) const;
    // Searches downwards from start (from the length when start < 0 or beyond
    // it) to 0; -1 when none.
    int FindLast(char c, int start = -1) const;
    // Non-overlapping occurrences, left to right; 0 for null or "".
    int CountOccurrences(const char* pattern) const;
    // Replaces every non-overlapping occurrence in one pass and returns how
    // many were replaced. replacement must not be null.
    int Replace(const char* pattern, const char* replacement);

    // The text; a shared "" when the string is empty. Never null.
    const char* GetCString() const;
    int GetLength() const { return m_count > 0 ? m_count - 1 : 0; }
    bool IsEmpty() const;
    // Pointer to the byte at index for 0 <= index <= length; any other index
    // gives a pointer to a shared read-only zero byte.
    char* GetAt(int index);
    const char* GetAt(int index) const;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    char* GetData() { return m_data; }
    const char* GetData() const { return m_data; }

    // Room for at least n characters and the zero, keeping the text; an empty
    // string becomes "". The capacity never drops below what the text needs.
    void Reserve(int n, bool allowShrink);
    // No text; the buffer is released only when allowShrink is true.
    void Clear(bool allowShrink = false);

    // printf-style formatting in the "C" locale into the buffer, which grows
    // (by the growth rule) when the result does not fit. The arguments must
    // not point into this string, as with snprintf.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Parses the text as a floating-point number in the "C" locale with strtod
    // rules. No buffer: false, value untouched. Otherwise value receives the
    // result (0 when nothing was parsed); true when a character was consumed.
    bool ToDouble(double& value) const;
    // Parses the text as a signed 32-bit integer with strtol rules (base 0: by
    // prefix), clamped to the 32-bit range; true when a character was consumed.
    bool ToInt(int& value, int base = 10) const;
    // A to Z become a to z; every other byte is unchanged.
    void ToLower();

protected:
    TNCDynamicVector() = default;

    // Whether text points into the bytes of this string's buffer, where it
    // would move or be overwritten while the buffer changes.
    bool IsInBuffer(const char* text) const;
    void AppendBytes(const char* bytes, int n, bool allowShrink);

    char* m_data = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

// The string object: the text with a SetSize that keeps the bytes.
template <>
class TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>
    : public TNCDynamicVector<char, CExpGrowthStrategy>
{
    using Base = TNCDynamicVector<char, CExpGrowthStrategy>;

public:
    // Null: no text and no buffer. Otherwise a copy of the text.
    explicit TDynamicVector(const char* text = nullptr);
    // A copy; a copy of a count-0 string is "" with count 1.
    TDynamicVector(const Base& other);
    TDynamicVector(const TDynamicVector& other);
    // takeOwnership: Attach(buffer); otherwise a copy of buffer.
    TDynamicVector(char* buffer, bool takeOwnership);

    using Base::operator=;
    TDynamicVector& operator=(const TDynamicVector& other);

    void SetSize(int count, bool allowShrink) override;
};

// The framework string as a value: stored in lists and maps, passed by
// reference, carried by reference-counted string values.
class CCharString : public TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>
{
    using Base = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;

public:
    CCharString(const char* text = nullptr) : Base(text) {}
    CCharString(const TNCDynamicVector<char, CExpGrowthStrategy>& other) : Base(other) {}
    CCharString(const CCharString& other) : Base(other) {}
    // Takes the other string's buffer; other is left with no text.
    CCharString(CCharString&& other) noexcept;

    using Base::operator=;
    CCharString& operator=(const CCharString& other);
    CCharString& operator=(CCharString&& other) noexcept;
};
} // namespace Orvik::Core
