/*
 * Implements the script type "string" on top of std::string and registers it with its operators,
 * searches, number formatting and parsing, and split and join. Work that makes or lengthens a
 * script's string passes through ChangeHeld or MakeHeld: they have AdmitStringBytes check the
 * length limit and the run's budget, have AdmitBuffer check the heap, and let the text be written
 * after both agree. Heap charges are keyed by the address of the character buffer, so a charge has
 * to be moved whenever the buffer changes. Replaced buffers go to the quarantine, because a script
 * may still hold a reference to one of their characters. RegisterScriptString has to run before
 * RegisterScriptStringUtilities, whose declarations use both "string" and "array<string>".
 */
#include "scripting/addons/ScriptStringAPI.h"

#include "scripting/addons/ScriptArrayAPI.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/guards/CContainerUse.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"

#include <scriptarray.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <map>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Records the exception in the running context and returns, so the caller still has to hand back a
// valid result. Without an active context, as when native code calls, nothing is raised and that
// result is the sole sign of failure.
void RaiseStringException(const char* text)
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        context->SetException(text);
    }
}

// String literals: one shared copy of each text while a module uses it.
class CStringConstants : public asIStringFactory
{
public:
    // A new text enters with a count of 0 and is raised to 1 at once, while a known text just
    // counts up. The address returned is the map's own key: std::map never moves its nodes, so it
    // stays valid until the last release erases the entry.
    const void* GetStringConstant(const char* data, asUINT length) override
    {
        const std::lock_guard lock(m_mutex);
        auto [entry, added] = m_constants.try_emplace(std::string(data, length), 0);
        ++entry->second;
        return &entry->first;
    }

    // The entry is found by content, not by address. Two requests for the same text bring its
    // count to 2, so the first release leaves 1 and the second erases the entry, after which the
    // pointer given out is dangling.
    int ReleaseStringConstant(const void* text) override
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_constants.find(*static_cast<const std::string*>(text));
        if (found == m_constants.end())
        {
            return asERROR;
        }
        if (--found->second == 0)
        {
            m_constants.erase(found);
        }
        return asSUCCESS;
    }

    // Either output may be null, so a caller can ask for the length first and for the bytes once
    // it has room for them. No lock is taken, since just the given string is read and not the map.
    int GetRawStringData(const void* text, char* data, asUINT* length) const override
    {
        const auto& string = *static_cast<const std::string*>(text);
        if (length != nullptr)
        {
            *length = asUINT(string.size());
        }
        if (data != nullptr)
        {
            // Copies without a terminating zero, so the caller's buffer needs size() bytes and the
            // length has to be taken from the other output.
            string.copy(data, string.size());
        }
        return asSUCCESS;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_constants;
};

// One table serves all engines that RegisterScriptString sets up, which is why its methods lock.
// The engines keep a pointer to it, so it has to outlive them.
CStringConstants stringConstants;

// Whether the heap takes the buffer the string needs for the length, which
// std::string makes at least twice as large as the one it replaces; raises
// "Out of memory" otherwise.
bool AdmitBuffer(const std::string& text, std::size_t length)
{
    const std::size_t capacity = text.capacity();
    // Asks for the growth alone. With an inline capacity of 15, going from there to length 20 asks
    // for max(20, 30) + 1 = 31 bytes, as the inline bytes count 0. Going from capacity 100 to
    // length 120 asks for 201 - 101 = 100.
    return length <= capacity ||
           AdmitHeapBytes(StringBufferBytes(std::max(length, 2 * capacity)) - StringBufferBytes(capacity));
}

// A string's buffer kept in quarantine.
struct SKeptString : CScriptQuarantine::SKept
{
    // Moving a string that has a heap buffer hands over the buffer itself, so its characters keep
    // their addresses and old references into it still point at live memory.
    explicit SKeptString(std::string&& text) : text(std::move(text)) {}
    std::string text;
};

// A stale reference to one of the buffer's characters writes into the kept
// buffer, which needs no check: no range.
void KeptStringRange(const CScriptQuarantine::SKept& /*kept*/, const void*& begin, std::size_t& bytes)
{
    begin = nullptr;
    bytes = 0;
}

// The cast back to SKeptString makes the delete destroy the text too, which frees the buffer it
// took over.
void ReleaseKeptString(CScriptQuarantine::SKept& kept, bool /*final*/)
{
    delete &static_cast<SKeptString&>(kept);
}

constexpr CScriptQuarantine::SKind kKeptString{KeptStringRange, ReleaseKeptString};
// Registered during static initialisation; KeepBuffer passes this number along so that the
// quarantine knows which pair of functions handles the kept object.
const std::uint16_t keptStringKind = CScriptQuarantine::AddKind(kKeptString);

// Moves the string's buffer, if it has one, to the quarantine (or frees it
// without one), leaving the string empty.
void KeepBuffer(std::string& self)
{
    // Zero means that the characters lie inside the string object, so there is no separate buffer
    // to keep and clearing is enough.
    if (StringBufferBytes(self.capacity()) == 0)
    {
        self.clear();
        return;
    }
    auto* kept = new SKeptString(std::move(self));
    // A moved-from string has an unspecified value, so it is set to empty explicitly;
    // DestructString and MoveToGrownBuffer rely on that.
    self = std::string();
    if (!KeepInQuarantine(*kept, sizeof(SKeptString) + StringBufferBytes(kept->text.capacity()), keptStringKind))
    {
        // The quarantine did not take the object, so it still belongs to this function and is
        // freed here.
        delete kept;
    }
}

// A string that grows past its buffer moves to a new one first, so that the
// old one goes to the quarantine: a script may hold a reference into it.
void MoveToGrownBuffer(std::string& self, std::size_t length)
{
    // Nothing to do when the length fits, or when the old characters are inline: in the latter
    // case the change itself makes the first heap buffer and no old one is left over.
    if (length <= self.capacity() || StringBufferBytes(self.capacity()) == 0)
    {
        return;
    }
    std::string grown;
    // The same size that AdmitBuffer asked the heap for. The two formulas must stay equal, or the
    // buffer made would differ from the one admitted.
    grown.reserve(std::max(length, 2 * self.capacity()));
    grown.assign(self);
    self.swap(grown);
    // After the swap, grown owns the old buffer. Letting it go out of scope instead would free
    // memory that a script reference may still point into.
    KeepBuffer(grown);
}

// Changes a string that a script holds to the length, making the bytes:
// within the string limits and the heap, with its charge following its
// buffer. False when refused.
template <class Change>
bool ChangeHeld(std::string& self, std::size_t length, std::size_t made, Change change)
{
    // A string in memory the quarantine keeps was destroyed: a stale
    // reference's write is lost.
    if (IsQuarantined(&self) || !AdmitStringBytes(length, made) || !AdmitBuffer(self, length))
    {
        return false;
    }
    // The address and capacity are noted before anything moves: the address is the key of the
    // existing charge, and the string can no longer supply it afterwards.
    const char* buffer = self.data();
    const std::size_t capacity = self.capacity();
    MoveToGrownBuffer(self, length);
    // The change must leave the string no longer than the length admitted above; otherwise it
    // could reallocate past what the heap agreed to and free the old buffer directly.
    change();
    // The capacity is compared as well, because a new buffer may land on the address of a freed
    // one. The old charge is dropped before the new one is made, so that both may use the same
    // address.
    if (self.data() != buffer || self.capacity() != capacity)
    {
        if (StringBufferBytes(capacity) != 0)
        {
            ForgetHeldBytes(buffer);
        }
        HoldStringBuffer(self);
    }
    return true;
}

// A new string of the length for a script, its buffer charged; empty when
// refused.
template <class Make> std::string MakeHeld(std::size_t length, Make make)
{
    // The empty temporary stands for a string with no heap buffer, so the heap is asked for the
    // whole new buffer.
    if (!AdmitStringBytes(length, length) || !AdmitBuffer(std::string(), length))
    {
        return {};
    }
    std::string text = make();
    // The charge is keyed by the buffer's address and survives the return: a heap buffer keeps its
    // address when the string is moved out. Short strings have no buffer and get no charge.
    HoldStringBuffer(text);
    return text;
}

void ConstructString(std::string* self)
{
    new (self) std::string();
}

void CopyConstructString(const std::string& other, std::string* self)
{
    // The memory is raw, so an empty string has to exist before ChangeHeld can look at it. If the
    // copy is refused, the script is left with a valid empty string.
    new (self) std::string();
    ChangeHeld(*self, other.size(), other.size(), [&] { *self = other; });
}

// Leaves the string empty and valid: a stale reference may still write it.
void DestructString(std::string* self)
{
    // The charge goes first, while the string still knows its buffer's address. KeepBuffer takes
    // the buffer away, and the charge could not be found after that.
    ReleaseStringBuffer(*self);
    KeepBuffer(*self);
    self->~basic_string();
    new (self) std::string();
}

std::string& AssignString(const std::string& other, std::string& self)
{
    // Assigning a string to itself changes nothing, so it is neither checked against the limits
    // nor charged to the run.
    if (&other != &self)
    {
        ChangeHeld(self, other.size(), other.size(), [&] { self = other; });
    }
    return self;
}

std::string& AppendString(const std::string& other, std::string& self)
{
    // The limit applies to the whole result, but the run pays just for the bytes added: appending
    // 3 bytes to 1000 checks a length of 1003 and charges 3. When refused, the string keeps its
    // old text.
    ChangeHeld(self, self.size() + other.size(), other.size(), [&] { self += other; });
    return self;
}

std::string Concatenate(const std::string& left, const std::string& right)
{
    return MakeHeld(left.size() + right.size(), [&] { return left + right; });
}

std::string AddStrings(const std::string& right, const std::string& self)
{
    // The script's left operand is the object, which arrives last, so the arguments are swapped
    // back here.
    return Concatenate(self, right);
}

bool StringEquals(const std::string& other, const std::string& self)
{
    return self == other;
}

int CompareStrings(const std::string& other, const std::string& self)
{
    const int order = self.compare(other);
    // std::string::compare promises just the sign of its result, so it is reduced to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

asUINT StringLength(const std::string& self)
{
    return asUINT(self.size());
}

bool StringIsEmpty(const std::string& self)
{
    return self.empty();
}

void ResizeString(asUINT length, std::string& self)
{
    // Shrinking makes no new bytes and charges 0, while going from 5 to 8 charges 3. The bytes
    // added are zeros.
    ChangeHeld(self, length, length > self.size() ? length - self.size() : 0, [&] { self.resize(length); });
}

char& StringCharAt(asUINT index, std::string& self)
{
    if (index >= self.size())
    {
        // The script sees the exception, never this byte.
        thread_local char outside = 0;
        RaiseStringException("Out of range");
        return outside;
    }
    return self[index];
}

// Numbers as text, in the classic locale, as a stream writes them.
template <class T> std::string NumberText(T value)
{
    std::ostringstream stream;
    // Keeps the global locale from adding digit grouping or a different decimal sign.
    // Floating-point values get the stream's default six significant digits, so 1234567.0 becomes
    // "1.23457e+06".
    stream.imbue(std::locale::classic());
    if constexpr (std::is_same_v<T, bool>)
    {
        stream << (value ? "true" : "false");
    }
    else
    {
        stream << value;
    }
    return stream.str();
}

template <class T> std::string& AssignNumber(T value, std::string& self)
{
    // The text is built before the string is touched, as ChangeHeld needs its length in advance.
    const std::string text = NumberText(value);
    ChangeHeld(self, text.size(), text.size(), [&] { self = text; });
    return self;
}

template <class T> std::string& AppendNumber(T value, std::string& self)
{
    return AppendString(NumberText(value), self);
}

template <class T> std::string AddNumber(T value, const std::string& self)
{
    return Concatenate(self, NumberText(value));
}

// Serves opAdd_r, where the number stands on the left: 5 + "px" gives "5px".
template <class T> std::string AddNumberBefore(T value, const std::string& self)
{
    return Concatenate(NumberText(value), self);
}

std::string Substring(asUINT start, int count, const std::string& self)
{
    // A start at or past the end gives an empty string, not an exception, unlike insert, erase and
    // indexing, which raise one when out of range.
    if (start >= self.size() || count == 0)
    {
        return {};
    }
    // A negative count means up to the end, and a large one is cut there: for "abcdef" with start
    // 2 and count 10 the length is min(4, 10) = 4, giving "cdef".
    const std::size_t length =
        std::min(self.size() - start, count < 0 ? std::string::npos : std::size_t(count));
    return MakeHeld(length, [&] { return self.substr(start, length); });
}

int Position(std::size_t found)
{
    return found == std::string::npos ? -1 : int(found);
}

std::size_t From(int start)
{
    // A negative start, the scripts' default for backward searches, becomes npos, which the
    // callers cut down to the end of the text.
    return start < 0 ? std::string::npos : std::size_t(start);
}

// Searches compare at most this many bytes between two looks at the run's
// time: a long needle in a long text would otherwise compare for hours.
constexpr std::size_t kSearchStepBytes = std::size_t(1) << 22;

std::size_t SearchStepPositions(std::size_t needle)
{
    // Divides the byte allowance by the cost of one position: a needle of 1024 bytes gets 4194304
    // / 1024 = 4096 positions a step. The inner max avoids dividing by zero, and the outer one
    // keeps the step from being 0, which would stop the search from advancing.
    return std::max<std::size_t>(1, kSearchStepBytes / std::max<std::size_t>(1, needle));
}

// std::string::find in steps, ending (npos) when the run must end.
std::size_t BoundedFind(std::string_view text, std::string_view needle, std::size_t start)
{
    // These cases need no stepping: an empty needle is found at start if that lies within the
    // text, and a start past the end gives npos.
    if (needle.empty() || start > text.size())
    {
        return text.find(needle, start);
    }
    const std::size_t step = SearchStepPositions(needle.size());
    for (std::size_t at = start; at + needle.size() <= text.size(); at += step)
    {
        // The first step skips the look at the time, so a short search does not pay for it.
        if (at != start && CRunBudget::ActiveRunMustEnd())
        {
            break;
        }
        // The window reaches needle.size() - 1 bytes past the step, so a match across the border
        // is not missed. With a step of 4 and a needle of 3, the window holds 6 bytes and covers
        // exactly the starts at to at + 3.
        const std::size_t found = text.substr(at, step + needle.size() - 1).find(needle);
        if (found != std::string_view::npos)
        {
            return at + found;
        }
    }
    return std::string_view::npos;
}

// std::string::rfind in steps, ending (npos) when the run must end.
std::size_t BoundedFindLast(std::string_view text, std::string_view needle, std::size_t start)
{
    if (needle.empty() || needle.size() > text.size())
    {
        return text.rfind(needle, start);
    }
    const std::size_t step = SearchStepPositions(needle.size());
    // The last position where the whole needle still fits. This also brings a start of npos into
    // range, and the test above keeps the subtraction from wrapping.
    std::size_t last = std::min(start, text.size() - needle.size());
    while (true)
    {
        // Each window covers the starts first to last. For 10 bytes of text, a needle of 3 and a
        // step of 4, last is 7 and first is 4, so bytes 4 to 9 are searched; the next window
        // covers starts 0 to 3.
        const std::size_t first = last >= step ? last - step + 1 : 0;
        const std::size_t found = text.substr(first, last - first + needle.size()).rfind(needle);
        if (found != std::string_view::npos)
        {
            return first + found;
        }
        // Testing first for 0 ends the search at the front of the text and keeps first - 1 below
        // from wrapping around.
        if (first == 0 || CRunBudget::ActiveRunMustEnd())
        {
            return std::string_view::npos;
        }
        last = first - 1;
    }
}

// The bytes of a set, for the searches of one byte of it (or not of it):
// linear in the text and the set, where std::string's are their product.
class CByteSet
{
public:
    explicit CByteSet(std::string_view bytes)
    {
        for (const char byte : bytes)
        {
            // Where char is signed, bytes from 128 up are negative; the cast turns them into the
            // indexes 128 to 255. Contains has to use the same cast.
            m_in[static_cast<unsigned char>(byte)] = true;
        }
    }
    bool Contains(char byte) const { return m_in[static_cast<unsigned char>(byte)]; }

private:
    std::array<bool, 256> m_in{};
};

// With in true this finds the first byte that belongs to the set, with in false the first that
// does not. An empty set therefore gives -1 in the first case and start itself in the second, if
// start is within the text.
int FindFirstIn(const std::string& self, const std::string& set, std::size_t start, bool in)
{
    const CByteSet bytes(set);
    for (std::size_t at = start; at < self.size(); ++at)
    {
        if (bytes.Contains(self[at]) == in)
        {
            return int(at);
        }
    }
    return -1;
}

int FindLastIn(const std::string& self, const std::string& set, int start, bool in)
{
    const CByteSet bytes(set);
    // One past the first byte to look at: for 5 bytes and start 2 it is 3, so bytes 2, 1 and 0 are
    // read. A negative or too large start gives the whole text; testing for that first keeps npos
    // + 1 from wrapping to 0.
    const std::size_t end = From(start) >= self.size() ? self.size() : From(start) + 1;
    for (std::size_t at = end; at-- > 0;)
    {
        if (bytes.Contains(self[at]) == in)
        {
            return int(at);
        }
    }
    return -1;
}

int FindFirst(const std::string& text, asUINT start, const std::string& self)
{
    return Position(BoundedFind(self, text, start));
}

int FindFirstOf(const std::string& text, asUINT start, const std::string& self)
{
    return FindFirstIn(self, text, start, true);
}

int FindFirstNotOf(const std::string& text, asUINT start, const std::string& self)
{
    return FindFirstIn(self, text, start, false);
}

int FindLast(const std::string& text, int start, const std::string& self)
{
    return Position(BoundedFindLast(self, text, From(start)));
}

int FindLastOf(const std::string& text, int start, const std::string& self)
{
    return FindLastIn(self, text, start, true);
}

int FindLastNotOf(const std::string& text, int start, const std::string& self)
{
    return FindLastIn(self, text, start, false);
}

void InsertString(asUINT position, const std::string& other, std::string& self)
{
    // A position equal to the size is allowed and appends.
    if (position > self.size())
    {
        RaiseStringException("Out of range");
    }
    else
    {
        ChangeHeld(self, self.size() + other.size(), other.size(), [&] { self.insert(position, other); });
    }
}

void EraseString(asUINT position, int count, std::string& self)
{
    if (position > self.size())
    {
        RaiseStringException("Out of range");
    }
    else
    {
        // Erasing never needs a larger buffer, so neither the limits nor the heap charge are
        // involved and ChangeHeld is not used.
        self.erase(position, count < 0 ? std::string::npos : std::size_t(count));
    }
}

// printf flags from the options "l" (left), "0" (zero padding), "+" (sign),
// " " (space for the sign); "h" and "H" ask for hexadecimal digits, "e" and
// "E" for the exponent form.
std::string Flags(const std::string& options)
{
    std::string flags;
    for (const char option : options)
    {
        // Letters that are not flags are dropped, so no other character of the script's options
        // gets into the printf format. The callers look for the letters of the number's form
        // themselves.
        if (option == 'l')
        {
            flags += '-';
        }
        else if (option == '0' || option == '+' || option == ' ')
        {
            flags += option;
        }
    }
    return flags;
}

std::string Formatted(const std::string& format, asUINT width, auto... values)
{
    // A first pass without a buffer just measures, so that MakeHeld can refuse the result before
    // it is built. The values must have exactly the types the format names, which is why the
    // callers cast them to long long.
    const int length = std::snprintf(nullptr, 0, format.c_str(), int(width), values...);
    if (length < 0)
    {
        return {};
    }
    return MakeHeld(std::size_t(length),
                    [&]
                    {
                        std::string text(std::size_t(length), '\0');
                        // The size passed includes the terminator, which falls on the zero
                        // std::string already keeps after its last character.
                        std::snprintf(text.data(), text.size() + 1, format.c_str(), int(width), values...);
                        return text;
                    });
}

bool WidthAdmitted(asUINT width)
{
    if (width > kFormatWidth)
    {
        RaiseStringException("Format width too large");
        return false;
    }
    return true;
}

std::string FormatInt(asINT64 value, const std::string& options, asUINT width)
{
    if (!WidthAdmitted(width))
    {
        return {};
    }
    // "H" wins when both letters are given. For 255 with options "0H" and width 8, the format
    // becomes "%0*llX" and the result "000000FF".
    const bool upper = options.find('H') != std::string::npos;
    const bool hex = upper || options.find('h') != std::string::npos;
    return Formatted("%" + Flags(options) + "*" + (hex ? (upper ? "llX" : "llx") : "lld"), width,
                     static_cast<long long>(value));
}

std::string FormatUInt(asQWORD value, const std::string& options, asUINT width)
{
    if (!WidthAdmitted(width))
    {
        return {};
    }
    const bool upper = options.find('H') != std::string::npos;
    const bool hex = upper || options.find('h') != std::string::npos;
    return Formatted("%" + Flags(options) + "*" + (hex ? (upper ? "llX" : "llx") : "llu"), width,
                     static_cast<unsigned long long>(value));
}

std::string FormatFloat(double value, const std::string& options, asUINT width, asUINT precision)
{
    // The precision is held to the same limit as the width, since it too sets how many characters
    // are made.
    if (!WidthAdmitted(width) || !WidthAdmitted(precision))
    {
        return {};
    }
    const bool upper = options.find('E') != std::string::npos;
    const bool exponent = upper || options.find('e') != std::string::npos;
    // The width is passed as an argument through "*", while the precision is written into the
    // format. For 3.14159 with "+", width 8 and precision 2, the format is "%+*.2f" and the result
    // is "+3.14" with three spaces before it.
    const std::string format =
        "%" + Flags(options) + "*." + std::to_string(precision) + (exponent ? (upper ? "E" : "e") : "f");
    return Formatted(format, width, value);
}

asINT64 ParseInt(const std::string& text, asUINT base, asUINT* byteCount)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
    {
        // The sign is read and stepped over in one go, so that it counts among the bytes used.
        negative = text[at++] == '-';
    }
    asQWORD value = 0;
    if (base == 10 || base == 16)
    {
        for (; at < text.size(); ++at)
        {
            const char c = text[at];
            int digit = -1;
            if (c >= '0' && c <= '9')
            {
                digit = c - '0';
            }
            else if (base == 16 && c >= 'a' && c <= 'f')
            {
                digit = c - 'a' + 10;
            }
            else if (base == 16 && c >= 'A' && c <= 'F')
            {
                digit = c - 'A' + 10;
            }
            if (digit < 0)
            {
                break;
            }
            // Gathered in an unsigned type, where too many digits wrap instead of overflowing. For
            // "-12x" in base 10 the value goes 1, 12 and stops at "x": the result is -12 with 3
            // bytes used.
            value = value * base + asQWORD(digit);
        }
    }
    else
    {
        // A base other than 10 or 16 reads nothing: the sign is given back, so both the result and
        // the byte count are 0.
        at = 0;
    }
    if (byteCount != nullptr)
    {
        *byteCount = asUINT(at);
    }
    return negative ? -asINT64(value) : asINT64(value);
}

asQWORD ParseUInt(const std::string& text, asUINT base, asUINT* byteCount)
{
    // The signed detour loses no bits: 18446744073709551615 comes back from ParseInt as -1, and
    // the cast restores it.
    return asQWORD(ParseInt(text, base, byteCount));
}

double ParseFloat(const std::string& text, asUINT* byteCount)
{
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
    {
        // std::from_chars does not accept a leading plus, so it is skipped by hand. The byte count
        // is still taken from the start of the text: "+1.5kg" gives 1.5 and 4 bytes.
        ++begin;
    }
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (byteCount != nullptr)
    {
        *byteCount = error == std::errc() ? asUINT(stop - text.data()) : 0;
    }
    // Text that is no number and a number out of range for double both give 0 with a byte count of
    // 0, which lets a script tell them from a real zero.
    return error == std::errc() ? value : 0.0;
}

// Parts that join reads between two looks at the run's time.
constexpr asUINT kJoinedPerLook = 4096;

CScriptArray* SplitString(const std::string& delimiter, const std::string& self)
{
    asIScriptContext* context = asGetActiveContext();
    // The array type is looked up in the running script's engine, so without a context there is
    // nothing to create.
    if (context == nullptr)
    {
        return nullptr;
    }
    asITypeInfo* arrayType = context->GetEngine()->GetTypeInfoByDecl("array<string>");
    CScriptArray* parts = CScriptArray::Create(arrayType);
    if (parts == nullptr)
    {
        return nullptr;
    }
    std::size_t start = 0;
    asUINT reserved = 0;
    while (true)
    {
        // An empty delimiter gives the whole string as one part. BoundedFind also returns npos
        // when the run's time is up, which makes the rest of the text the last part and ends the
        // loop.
        const std::size_t found = delimiter.empty() ? std::string::npos : BoundedFind(self, delimiter, start);
        const std::size_t end = found == std::string::npos ? self.size() : found;
        std::string empty;
        if (!AppendGrowing(*parts, &empty, reserved))
        {
            break;
        }
        // An empty element is added first and then filled in place, so that the charge belongs to
        // the buffer of the string inside the array and not to a temporary one.
        auto& part = *static_cast<std::string*>(parts->At(parts->GetSize() - 1));
        if (!ChangeHeld(part, end - start, end - start, [&] { part.assign(self, start, end - start); }) ||
            found == std::string::npos)
        {
            break;
        }
        // Going on after the delimiter keeps empty parts: "a,b," split at "," leaves start at 4,
        // the end of the text, and gives "a", "b" and "".
        start = found + delimiter.size();
    }
    // The reference from creating the array passes to the caller. If a step was refused, the array
    // holds the parts made so far.
    return parts;
}

std::string JoinStrings(const CScriptArray& parts, const std::string& delimiter)
{
    if (IsDead(parts))
    {
        return {};
    }
    std::size_t length = 0;
    for (asUINT i = 0; i < parts.GetSize(); ++i)
    {
        if (i != 0 && i % kJoinedPerLook == 0 && CRunBudget::ActiveRunMustEnd())
        {
            return {};
        }
        // Adds a delimiter before each part but the first: "a" and "bc" joined with "," make 1 + 3
        // = 4 bytes. The total is needed before any text is made, as MakeHeld checks it first.
        length += static_cast<const std::string*>(parts.At(i))->size() + (i > 0 ? delimiter.size() : 0);
    }
    return MakeHeld(length,
                    [&]
                    {
                        std::string joined;
                        // Reserving the full length avoids regrowing while the parts are added, so
                        // no larger buffer than needed is made along the way.
                        joined.reserve(length);
                        for (asUINT i = 0; i < parts.GetSize(); ++i)
                        {
                            if (i > 0)
                            {
                                joined += delimiter;
                            }
                            joined += *static_cast<const std::string*>(parts.At(i));
                        }
                        return joined;
                    });
}
} // namespace

std::size_t StringBufferBytes(std::size_t capacity)
{
    // Short strings keep their bytes inside the object.
    static const std::size_t inlineCapacity = std::string().capacity();
    // The extra byte is for the terminator: with an inline capacity of 15, a capacity of 15 gives
    // 0 and 16 gives 17. Callers also use 0 to mean that there is no buffer to charge or keep.
    return capacity > inlineCapacity ? capacity + 1 : 0;
}

void HoldStringBuffer(const std::string& text)
{
    if (const std::size_t bytes = StringBufferBytes(text.capacity()); bytes != 0)
    {
        HoldBytes(text.data(), bytes);
    }
}

// Has to be called while the string still has the buffer it was charged with, as the address is
// the key. It tests the same condition as HoldStringBuffer, so strings without a charge are passed
// over.
void ReleaseStringBuffer(const std::string& text)
{
    if (StringBufferBytes(text.capacity()) != 0)
    {
        ForgetHeldBytes(text.data());
    }
}

bool AdmitStringBytes(std::size_t resultLength, std::size_t madeBytes)
{
    // The length is tested first, so a result that is too long costs the run nothing. The limit
    // holds outside a run too, whereas the budget is charged just when the active context has one.
    if (resultLength > GetScriptLimits().stringLength)
    {
        RaiseStringException("String too long");
        return false;
    }
    CRunBudget* budget = CRunBudget::OfActiveContext();
    if (budget != nullptr && !budget->ChargeStringBytes(madeBytes))
    {
        RaiseStringException("Out of memory");
        return false;
    }
    return true;
}

int RegisterScriptString(asIScriptEngine& engine)
{
    // The type has to exist before the string factory, behaviours and methods can name it, so a
    // failure here or in the factory returns at once.
    int result = engine.RegisterObjectType(
        "string", sizeof(std::string), asOBJ_VALUE | asGetTypeTraits<std::string>() | asOBJ_APP_CLASS_ALIGN8);
    if (result < 0)
    {
        return result;
    }
    result = engine.RegisterStringFactory("string", &stringConstants);
    if (result < 0)
    {
        return result;
    }
    const int behaviours = RegisterBehaviour(engine, "string", asBEHAVE_CONSTRUCT,
                                             {"void f()", ORVIK_SCRIPT_OBJ_LAST(ConstructString)});
    const int copy =
        RegisterBehaviour(engine, "string", asBEHAVE_CONSTRUCT,
                          {"void f(const string &in)", ORVIK_SCRIPT_OBJ_LAST(CopyConstructString)});
    const int destruct = RegisterBehaviour(engine, "string", asBEHAVE_DESTRUCT,
                                           {"void f()", ORVIK_SCRIPT_OBJ_LAST(DestructString)});
    const int methods = RegisterMethods(
        engine, "string",
        {
            {"string &opAssign(const string &in)", ORVIK_SCRIPT_OBJ_LAST(AssignString)},
            {"string &opAddAssign(const string &in)", ORVIK_SCRIPT_OBJ_LAST(AppendString)},
            {"bool opEquals(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(StringEquals)},
            {"int opCmp(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(CompareStrings)},
            {"string opAdd(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(AddStrings)},
            {"uint length() const", ORVIK_SCRIPT_OBJ_LAST(StringLength)},
            {"void resize(uint)", ORVIK_SCRIPT_OBJ_LAST(ResizeString)},
            {"bool isEmpty() const", ORVIK_SCRIPT_OBJ_LAST(StringIsEmpty)},
            {"uint8 &opIndex(uint)", ORVIK_SCRIPT_OBJ_LAST(StringCharAt)},
            {"const uint8 &opIndex(uint) const", ORVIK_SCRIPT_OBJ_LAST(StringCharAt)},
            {"string &opAssign(double)", ORVIK_SCRIPT_OBJ_LAST(AssignNumber<double>)},
            {"string &opAddAssign(double)", ORVIK_SCRIPT_OBJ_LAST(AppendNumber<double>)},
            {"string opAdd(double) const", ORVIK_SCRIPT_OBJ_LAST(AddNumber<double>)},
            {"string opAdd_r(double) const", ORVIK_SCRIPT_OBJ_LAST(AddNumberBefore<double>)},
            {"string &opAssign(float)", ORVIK_SCRIPT_OBJ_LAST(AssignNumber<float>)},
            {"string &opAddAssign(float)", ORVIK_SCRIPT_OBJ_LAST(AppendNumber<float>)},
            {"string opAdd(float) const", ORVIK_SCRIPT_OBJ_LAST(AddNumber<float>)},
            {"string opAdd_r(float) const", ORVIK_SCRIPT_OBJ_LAST(AddNumberBefore<float>)},
            {"string &opAssign(int64)", ORVIK_SCRIPT_OBJ_LAST(AssignNumber<asINT64>)},
            {"string &opAddAssign(int64)", ORVIK_SCRIPT_OBJ_LAST(AppendNumber<asINT64>)},
            {"string opAdd(int64) const", ORVIK_SCRIPT_OBJ_LAST(AddNumber<asINT64>)},
            {"string opAdd_r(int64) const", ORVIK_SCRIPT_OBJ_LAST(AddNumberBefore<asINT64>)},
            {"string &opAssign(uint64)", ORVIK_SCRIPT_OBJ_LAST(AssignNumber<asQWORD>)},
            {"string &opAddAssign(uint64)", ORVIK_SCRIPT_OBJ_LAST(AppendNumber<asQWORD>)},
            {"string opAdd(uint64) const", ORVIK_SCRIPT_OBJ_LAST(AddNumber<asQWORD>)},
            {"string opAdd_r(uint64) const", ORVIK_SCRIPT_OBJ_LAST(AddNumberBefore<asQWORD>)},
            {"string &opAssign(bool)", ORVIK_SCRIPT_OBJ_LAST(AssignNumber<bool>)},
            {"string &opAddAssign(bool)", ORVIK_SCRIPT_OBJ_LAST(AppendNumber<bool>)},
            {"string opAdd(bool) const", ORVIK_SCRIPT_OBJ_LAST(AddNumber<bool>)},
            {"string opAdd_r(bool) const", ORVIK_SCRIPT_OBJ_LAST(AddNumberBefore<bool>)},
            {"string substr(uint start = 0, int count = -1) const", ORVIK_SCRIPT_OBJ_LAST(Substring)},
            {"int findFirst(const string &in, uint start = 0) const", ORVIK_SCRIPT_OBJ_LAST(FindFirst)},
            {"int findFirstOf(const string &in, uint start = 0) const", ORVIK_SCRIPT_OBJ_LAST(FindFirstOf)},
            {"int findFirstNotOf(const string &in, uint start = 0) const",
             ORVIK_SCRIPT_OBJ_LAST(FindFirstNotOf)},
            {"int findLast(const string &in, int start = -1) const", ORVIK_SCRIPT_OBJ_LAST(FindLast)},
            {"int findLastOf(const string &in, int start = -1) const", ORVIK_SCRIPT_OBJ_LAST(FindLastOf)},
            {"int findLastNotOf(const string &in, int start = -1) const",
             ORVIK_SCRIPT_OBJ_LAST(FindLastNotOf)},
            {"void insert(uint pos, const string &in other)", ORVIK_SCRIPT_OBJ_LAST(InsertString)},
            {"void erase(uint pos, int count = -1)", ORVIK_SCRIPT_OBJ_LAST(EraseString)},
        });
    const int functions = RegisterGlobalFunctions(
        engine, {
                    {"string formatInt(int64 val, const string &in options = \"\", uint width = 0)",
                     ORVIK_SCRIPT_FUNCTION(FormatInt)},
                    {"string formatUInt(uint64 val, const string &in options = \"\", uint width = 0)",
                     ORVIK_SCRIPT_FUNCTION(FormatUInt)},
                    {"string formatFloat(double val, const string &in options = \"\", uint width = 0, "
                     "uint precision = 0)",
                     ORVIK_SCRIPT_FUNCTION(FormatFloat)},
                    {"int64 parseInt(const string &in, uint base = 10, uint &out byteCount = 0)",
                     ORVIK_SCRIPT_FUNCTION(ParseInt)},
                    {"uint64 parseUInt(const string &in, uint base = 10, uint &out byteCount = 0)",
                     ORVIK_SCRIPT_FUNCTION(ParseUInt)},
                    {"double parseFloat(const string &in, uint &out byteCount = 0)",
                     ORVIK_SCRIPT_FUNCTION(ParseFloat)},
                });
    // The groups are registered regardless of each other's outcome, and the first negative code in
    // this order is reported.
    for (const int part : {behaviours, copy, destruct, methods, functions})
    {
        if (part < 0)
        {
            return part;
        }
    }
    return 0;
}

// Kept apart from RegisterScriptString because these declarations name "array<string>", so the
// array type must be registered in between.
int RegisterScriptStringUtilities(asIScriptEngine& engine)
{
    const int split = RegisterMethods(
        engine, "string",
        {{"array<string>@ split(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(SplitString)}});
    const int join = RegisterGlobalFunctions(
        engine,
        {{"string join(const array<string> &in, const string &in)", ORVIK_SCRIPT_FUNCTION(JoinStrings)}});
    return split < 0 ? split : join;
}
} // namespace Orvik::AngelScriptEngine
