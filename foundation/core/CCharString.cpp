/*
 * Implements a zero-terminated string on a heap buffer whose count includes the terminator, so
 * "abc" has a count of 4, while an empty string may have a count of 0 and no buffer. Edits follow
 * one path: read the old lengths, call SetSize for the new count, then write the characters and
 * the terminator. The first SetSize discards the bytes when it reallocates and the one further
 * down keeps them, and edits that build on existing text depend on the keeping one. Text that
 * points into the string's own buffer is copied aside before the buffer can be replaced.
 */
#include "foundation/core/CCharString.h"

#include "foundation/core/TextUtilities.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace Orvik::Core
{
namespace
{
// The text of every empty string, and the byte that out-of-range indices
// point to. Never written.
const char g_emptyText[1] = {'\0'};

// The cast only lets GetAt return a plain char pointer. The byte is constant and shared by all
// strings, so callers may read through the result but not write.
char* SharedZeroByte()
{
    return const_cast<char*>(g_emptyText);
}
} // namespace

using CCharText = TNCDynamicVector<char, CExpGrowthStrategy>;

CCharText::~TNCDynamicVector()
{
    delete[] m_data;
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
}

// Sets the count, then reallocates if the growth rule gives another capacity; a smaller one is
// taken only with allowShrink. Nothing is copied into the new buffer, so the caller must write
// both the text and its terminator afterwards.
void CCharText::SetSize(int count, bool allowShrink)
{
    m_count = count;
    const int newCapacity = CExpGrowthStrategy::GetNewCapacity(count, m_capacity);
    if (newCapacity == m_capacity || (newCapacity < m_capacity && !allowShrink))
    {
        return;
    }
    delete[] m_data;
    m_data = newCapacity != 0 ? new char[newCapacity] : nullptr;
    m_capacity = newCapacity;
}

CCharText& CCharText::operator=(const TNCDynamicVector& other)
{
    Assign(other, true);
    return *this;
}

CCharText& CCharText::operator=(const char* text)
{
    Assign(text, true);
    return *this;
}

void CCharText::Assign(const TNCDynamicVector& other, bool allowShrink)
{
    // Taken before SetSize changes the count, since other may be this string.
    const int length = other.GetLength();
    SetSize(length + 1, allowShrink);
    // Read other's text after SetSize: other may be this string.
    std::memmove(m_data, other.GetCString(), static_cast<std::size_t>(length));
    m_data[length] = '\0';
}

void CCharText::Assign(const char* text, bool allowShrink)
{
    if (text == nullptr)
    {
        // Null text gives a count of 0 and allows shrinking whatever the caller passed, whereas
        // empty text gives a count of 1 with a terminator.
        SetSize(0, true);
        return;
    }
    // SetSize could free the very bytes that text points to. The copy lies outside the buffer, so
    // the nested call goes straight to the normal path.
    if (IsInBuffer(text))
    {
        const std::string copy(text);
        Assign(copy.c_str(), allowShrink);
        return;
    }
    const int length = static_cast<int>(std::strlen(text));
    SetSize(length + 1, allowShrink);
    std::memcpy(m_data, text, static_cast<std::size_t>(length) + 1);
}

// Takes ownership of buffer, which must come from new char[] because it is later released with
// delete[], and must be zero-terminated. The capacity becomes the text length plus 1, even if the
// array is larger. Null leaves the string empty.
void CCharText::Attach(char* buffer)
{
    delete[] m_data;
    m_data = buffer;
    m_count = buffer != nullptr ? static_cast<int>(std::strlen(buffer)) + 1 : 0;
    m_capacity = m_count;
}

// Hands the buffer to the caller, who frees it with delete[], and leaves the string empty. The
// result is null when there was no buffer.
char* CCharText::Detach()
{
    char* buffer = m_data;
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
    return buffer;
}

// Unlike Detach, this leaves the string as it is and returns a non-null array even for empty text;
// the caller frees it with delete[].
char* CCharText::Duplicate() const
{
    const int length = GetLength();
    char* copy = new char[static_cast<std::size_t>(length) + 1];
    std::memcpy(copy, GetCString(), static_cast<std::size_t>(length));
    copy[length] = '\0';
    return copy;
}

bool CCharText::operator==(const TNCDynamicVector& other) const
{
    return std::string_view(GetCString(), GetLength()) ==
           std::string_view(other.GetCString(), other.GetLength());
}

bool CCharText::operator==(const char* text) const
{
    // Null compares equal to an empty string.
    return std::string_view(GetCString(), GetLength()) == std::string_view(text != nullptr ? text : "");
}

bool CCharText::operator<(const TNCDynamicVector& other) const
{
    // string_view compares through char_traits<char>, which orders bytes as
    // unsigned values.
    return std::string_view(GetCString(), GetLength()) <
           std::string_view(other.GetCString(), other.GetLength());
}

void CCharText::Append(const TNCDynamicVector& other, bool allowShrink)
{
    // Both lengths are read before SetSize, so a string can be appended to itself: "ab" has
    // lengths 2 and 2, gets a count of 5 and becomes "abab".
    const int length = GetLength();
    const int otherLength = other.GetLength();
    SetSize(length + otherLength + 1, allowShrink);
    // Read other's text after SetSize: other may be this string.
    std::memmove(m_data + length, other.GetCString(), static_cast<std::size_t>(otherLength));
    m_data[length + otherLength] = '\0';
}

void CCharText::Append(const char* text, bool allowShrink)
{
    if (text == nullptr || *text == '\0')
    {
        return;
    }
    Append(text, static_cast<int>(std::strlen(text)), allowShrink);
}

void CCharText::Append(const char* bytes, int n, bool allowShrink)
{
    if (n < 0)
    {
        return;
    }
    // The bytes need no terminator and may include zeros, so the copy is made by length. With n =
    // 0 the pointer is not examined.
    if (n > 0 && IsInBuffer(bytes))
    {
        const std::string copy(bytes, static_cast<std::size_t>(n));
        AppendBytes(copy.data(), n, allowShrink);
        return;
    }
    AppendBytes(bytes, n, allowShrink);
}

void CCharText::AppendBytes(const char* bytes, int n, bool allowShrink)
{
    const int length = GetLength();
    SetSize(length + n + 1, allowShrink);
    // Skipped for n = 0, where bytes may be null; the terminator below is still written, so even
    // an empty append leaves a terminated buffer.
    if (n > 0)
    {
        std::memcpy(m_data + length, bytes, static_cast<std::size_t>(n));
    }
    m_data[length + n] = '\0';
}

// Inserting "cd" into "abef" at position 2 moves "ef" from offset 2 to 4 and fills the gap. A
// position equal to the length appends; null text or a position outside 0 to the length changes
// nothing.
void CCharText::Insert(const char* text, int position)
{
    const int length = GetLength();
    if (text == nullptr || position < 0 || position > length)
    {
        return;
    }
    if (IsInBuffer(text))
    {
        const std::string copy(text);
        Insert(copy.c_str(), position);
        return;
    }
    const int textLength = static_cast<int>(std::strlen(text));
    SetSize(length + textLength + 1, false);
    // The tail with its zero moves right; SetSize kept the bytes.
    std::memmove(m_data + position + textLength, m_data + position,
                 static_cast<std::size_t>(length - position));
    std::memcpy(m_data + position, text, static_cast<std::size_t>(textLength));
    // Written anew, because the move above took only the length - position characters in front of
    // the old terminator.
    m_data[length + textLength] = '\0';
}

// Takes the characters first to last, both inclusive, with last = -1 meaning up to the end: 2 to 4
// of "abcdef" gives n = 3 and "cde". first must be 0 or more. A first at or past the end empties
// the string and allows shrinking; an empty range follows allowShrink.
void CCharText::AssignSubString(const TNCDynamicVector& source, int first, int last, bool allowShrink)
{
    const int sourceLength = source.GetLength();
    if (first >= sourceLength)
    {
        SetSize(0, true);
        return;
    }
    if (last == -1 || last > sourceLength - 1)
    {
        last = sourceLength - 1;
    }
    const int n = last - first + 1;
    if (n <= 0)
    {
        SetSize(0, allowShrink);
        return;
    }
    if (&source == this)
    {
        // Move the characters to the front first: a smaller buffer keeps only
        // the leading bytes.
        std::memmove(m_data, m_data + first, static_cast<std::size_t>(n));
        SetSize(n + 1, allowShrink);
    }
    else
    {
        SetSize(n + 1, allowShrink);
        std::memcpy(m_data, source.GetCString() + first, static_cast<std::size_t>(n));
    }
    m_data[n] = '\0';
}

void CCharText::GetSubString(int first, int last, TNCDynamicVector& destination) const
{
    destination.AssignSubString(*this, first, last, false);
}

void CCharText::AssignLeft(const TNCDynamicVector& source, int n, bool allowShrink)
{
    // Longer requests take the whole source, and n of 0 or less empties the string.
    n = std::min(n, source.GetLength());
    if (n <= 0)
    {
        SetSize(0, true);
        return;
    }
    SetSize(n + 1, allowShrink);
    // Read source's text after SetSize: source may be this string.
    std::memmove(m_data, source.GetCString(), static_cast<std::size_t>(n));
    m_data[n] = '\0';
}

void CCharText::Truncate(int n, bool allowShrink)
{
    n = std::max(n, 0);
    if (n < GetLength())
    {
        // The terminator goes in before SetSize, so that it is among the n + 1 bytes kept if the
        // text moves to a smaller buffer.
        m_data[n] = '\0';
        SetSize(n + 1, allowShrink);
    }
}

int CCharText::Find(char c, int start) const
{
    const char* text = GetCString();
    const int length = GetLength();
    // Includes the index of the terminator, so a search for the zero character returns the length.
    for (int i = start; i <= length; ++i)
    {
        if (text[i] == c)
        {
            return i;
        }
    }
    return -1;
}

int CCharText::Find(const char* pattern, int start) const
{
    // Also rejects an empty pattern at the end of the text; before the end, an empty pattern is
    // found at start itself. A negative start becomes a huge offset below and finds nothing.
    if (pattern == nullptr || start >= GetLength())
    {
        return -1;
    }
    const std::size_t index =
        std::string_view(GetCString(), GetLength()).find(pattern, static_cast<std::size_t>(start));
    return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

int CCharText::FindLast(char c, int start) const
{
    const int length = GetLength();
    if (start < 0 || start > length)
    {
        // A start outside the text means searching from the end, beginning with the terminator.
        start = length;
    }
    const char* text = GetCString();
    for (int i = start; i >= 0; --i)
    {
        if (text[i] == c)
        {
            return i;
        }
    }
    return -1;
}

int CCharText::CountOccurrences(const char* pattern) const
{
    // An empty pattern would match at the same index again and again, and the loop below would not
    // end.
    if (pattern == nullptr || *pattern == '\0')
    {
        return 0;
    }
    const std::string_view text(GetCString(), GetLength());
    const std::size_t patternLength = std::strlen(pattern);
    int count = 0;
    // Resumes after each match, so matches do not overlap: "aa" occurs twice in "aaaa".
    for (std::size_t index = text.find(pattern); index != std::string_view::npos;
         index = text.find(pattern, index + patternLength))
    {
        ++count;
    }
    return count;
}

// Counts the matches first, so that the result needs one allocation of the exact size: "a.b.c"
// with "." replaced by "::" gives 5 + 2 * (2 - 1) = 7. The replacement must not be null once the
// pattern occurs.
int CCharText::Replace(const char* pattern, const char* replacement)
{
    const int occurrences = CountOccurrences(pattern);
    if (occurrences == 0)
    {
        return 0;
    }
    const std::string_view text(GetCString(), GetLength());
    const std::string_view found(pattern);
    const std::string_view replacing(replacement);
    const int newLength =
        GetLength() + occurrences * (static_cast<int>(replacing.size()) - static_cast<int>(found.size()));
    if (newLength == 0)
    {
        SetSize(0, true);
        return occurrences;
    }
    char* buffer = new char[static_cast<std::size_t>(newLength) + 1];
    char* out = buffer;
    std::size_t position = 0;
    while (position < text.size())
    {
        const std::size_t index = text.find(found, position);
        if (index == std::string_view::npos)
        {
            break;
        }
        out = std::copy(text.begin() + position, text.begin() + index, out);
        out = std::copy(replacing.begin(), replacing.end(), out);
        position = index + found.size();
    }
    out = std::copy(text.begin() + std::min(position, text.size()), text.end(), out);
    *out = '\0';
    // Freed only now, because text still views the old buffer, and pattern or replacement may
    // point into it as well.
    delete[] m_data;
    m_data = buffer;
    m_count = newLength + 1;
    m_capacity = newLength + 1;
    return occurrences;
}

const char* CCharText::GetCString() const
{
    // A count below 2 means no characters, and the buffer may then be null or hold stale bytes, as
    // it can after Clear without shrinking; the shared empty text stands in for it.
    return m_count >= 2 ? m_data : g_emptyText;
}

bool CCharText::IsEmpty() const
{
    // A leading zero byte also counts as empty, even when the count covers more bytes.
    return m_count <= 1 || m_data[0] == '\0';
}

// An index equal to the length reaches the terminator when there is text. Other indices outside
// the text, and any index into an empty string, give the shared zero byte.
char* CCharText::GetAt(int index)
{
    if (index < 0 || index > GetLength() || m_count < 2)
    {
        return SharedZeroByte();
    }
    return m_data + index;
}

const char* CCharText::GetAt(int index) const
{
    return const_cast<TNCDynamicVector*>(this)->GetAt(index);
}

void CCharText::Reserve(int n, bool allowShrink)
{
    const int length = GetLength();
    // The first call raises the capacity and the second restores the count without giving it back:
    // for "ab" and n = 10 the counts are 11, then 3.
    SetSize(std::max(n, length) + 1, allowShrink);
    SetSize(length + 1, false);
    // An empty string may have had no terminator to carry over, so one is written here.
    if (length == 0)
    {
        m_data[0] = '\0';
    }
}

void CCharText::Clear(bool allowShrink)
{
    SetSize(0, allowShrink);
}

void CCharText::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list retry;
    // The first formatting call uses up its argument list, so a second pass needs its own copy.
    va_copy(retry, arguments);
    {
        const CoreUtilities::CCLocaleScope cLocale;
        int length = std::vsnprintf(m_data, static_cast<std::size_t>(m_capacity), format, arguments);
        // A length equal to the capacity does not fit either, as the terminator needs one more
        // byte. With no buffer yet, the first call merely measures the text.
        if (length >= m_capacity)
        {
            // The result did not fit: grow by the growth rule without keeping
            // the partial text, and format again.
            TNCDynamicVector::SetSize(length + 1, false);
            length = std::vsnprintf(m_data, static_cast<std::size_t>(m_capacity), format, retry);
        }
        // A negative length reports a formatting error and leaves the string empty.
        if (length < 0)
        {
            SetSize(0, false);
        }
        else
        {
            // Measured again because a zero character among the formatted values ends the text
            // early, and the count must follow the first zero.
            SetSize(static_cast<int>(std::strlen(m_data)) + 1, false);
        }
    }
    va_end(retry);
    va_end(arguments);
}

bool CCharText::ToDouble(double& value) const
{
    // Without a buffer the conversion fails before parsing and value stays as it was.
    if (m_data == nullptr)
    {
        return false;
    }
    return CoreUtilities::ParseDouble(GetCString(), value) > 0;
}

bool CCharText::ToInt(int& value, int base) const
{
    return CoreUtilities::ParseLong(GetCString(), value, base) > 0;
}

// Changes only A to Z, whatever the locale; bytes outside ASCII stay as they are.
void CCharText::ToLower()
{
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
    {
        if (m_data[i] >= 'A' && m_data[i] <= 'Z')
        {
            m_data[i] = static_cast<char>(m_data[i] - 'A' + 'a');
        }
    }
}

bool CCharText::IsInBuffer(const char* text) const
{
    // std::less orders pointers even into unrelated arrays, for which the built-in < gives no
    // specified result.
    const std::less<const char*> before;
    return m_data != nullptr && !before(text, m_data) && before(text, m_data + std::max(m_count, 0));
}

using CStringObject = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;

CStringObject::TDynamicVector(const char* text)
{
    if (text != nullptr)
    {
        const int length = static_cast<int>(std::strlen(text));
        // The buffer is still empty: the base's SetSize, which copies nothing.
        Base::SetSize(length + 1, true);
        std::memcpy(m_data, text, static_cast<std::size_t>(length) + 1);
    }
}

CStringObject::TDynamicVector(const Base& other)
{
    Assign(other, true);
}

// Starts from an empty base and copies the text, so the two strings never share a buffer that both
// would delete.
CStringObject::TDynamicVector(const TDynamicVector& other) : Base()
{
    Assign(other, true);
}

// With takeOwnership the string keeps buffer and later frees it with delete[]; otherwise it copies
// the text and the caller still owns buffer.
CStringObject::TDynamicVector(char* buffer, bool takeOwnership)
{
    if (takeOwnership)
    {
        Attach(buffer);
    }
    else
    {
        Assign(buffer, true);
    }
}

CStringObject& CStringObject::operator=(const TDynamicVector& other)
{
    Assign(other, true);
    return *this;
}

// Resizes by the same rule as the base version but carries over the leading bytes that fit: a
// count of 6 cut to a capacity of 4 keeps 4. Bytes gained by growing are uninitialised, and no
// terminator is added.
void CStringObject::SetSize(int count, bool allowShrink)
{
    // Saved before the count is overwritten, since it tells how many old bytes are there to copy.
    const int previousCount = m_count;
    m_count = count;
    const int newCapacity = CExpGrowthStrategy::GetNewCapacity(count, m_capacity);
    if (newCapacity == m_capacity || (newCapacity < m_capacity && !allowShrink))
    {
        return;
    }
    char* newData = newCapacity != 0 ? new char[newCapacity] : nullptr;
    const int kept = std::min(newCapacity, previousCount);
    if (kept > 0)
    {
        std::memcpy(newData, m_data, static_cast<std::size_t>(kept));
    }
    delete[] m_data;
    m_data = newData;
    m_capacity = newCapacity;
}

CCharString::CCharString(CCharString&& other) noexcept
{
    // This string starts out empty, so swapping leaves other empty and moves the buffer without
    // allocating.
    std::swap(m_data, other.m_data);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
}

CCharString& CCharString::operator=(const CCharString& other)
{
    Assign(other, true);
    return *this;
}

CCharString& CCharString::operator=(CCharString&& other) noexcept
{
    // On self-assignment the delete would free the buffer about to be taken over.
    if (this != &other)
    {
        delete[] m_data;
        m_data = std::exchange(other.m_data, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}
} // namespace Orvik::Core
