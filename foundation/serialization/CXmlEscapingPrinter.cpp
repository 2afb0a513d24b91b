#include "foundation/serialization/CXmlEscapingPrinter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

namespace Orvik::Serialization
{
namespace
{
bool IsControl(char c)
{
    return c >= 1 && c <= 31;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether one of the eight bytes of the word is below n (for n up to 128);
// bytes from 128 up never count.
constexpr std::uint64_t HasByteBelow(std::uint64_t word, std::uint64_t n)
{
    return (word - n * kOnes) & ~word & kHighBits;
}

// Whether one of the eight bytes equals c.
constexpr std::uint64_t HasByte(std::uint64_t word, unsigned char c)
{
    const std::uint64_t difference = word ^ (c * kOnes);
    return (difference - kOnes) & ~difference & kHighBits;
}

std::uint64_t LoadWord(const char* data)
{
    std::uint64_t word = 0;
    std::memcpy(&word, data, sizeof(word));
    return word;
}

// The first byte from i on that may be a control character, testing eight
// bytes at once (a value holds no zero byte).
std::size_t SkipPlain(const char* data, std::size_t i, std::size_t size)
{
    while (i + sizeof(std::uint64_t) <= size && HasByteBelow(LoadWord(data + i), 32) == 0)
    {
        i += sizeof(std::uint64_t);
    }
    return i;
}

// The same for the bytes an attribute value escapes: control characters and
// the five that tinyxml2 prints as entities.
std::size_t SkipPlainAttributeBytes(const char* data, std::size_t i, std::size_t size)
{
    while (i + sizeof(std::uint64_t) <= size)
    {
        const std::uint64_t word = LoadWord(data + i);
        if ((HasByteBelow(word, 32) | HasByte(word, '"') | HasByte(word, '&') | HasByte(word, '\'') |
             HasByte(word, '<') | HasByte(word, '>')) != 0)
        {
            break;
        }
        i += sizeof(std::uint64_t);
    }
    return i;
}

// How an attribute value prints a byte: null when as itself, "" for a
// control character (a hexadecimal reference), else its entity.
const char* AttributeReference(char c)
{
    switch (c)
    {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '\'':
        return "&apos;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return IsControl(c) ? "" : nullptr;
    }
}
} // namespace

CXmlEscapingPrinter::CXmlEscapingPrinter(std::FILE* file, bool compact)
    : tinyxml2::XMLPrinter(file, compact), m_compact(compact), m_external(false), m_buffer(nullptr),
      m_capacity(0), m_printed(0), m_inValue(false), m_atTextStart(false)
{
}

CXmlEscapingPrinter::CXmlEscapingPrinter(char* buffer, std::size_t capacity, bool compact)
    : tinyxml2::XMLPrinter(nullptr, compact), m_compact(compact), m_external(true), m_buffer(buffer),
      m_capacity(buffer != nullptr ? capacity : 0), m_printed(0), m_inValue(false), m_atTextStart(false)
{
}

bool CXmlEscapingPrinter::VisitEnter(const tinyxml2::XMLElement& element,
                                     const tinyxml2::XMLAttribute* attribute)
{
    // As tinyxml2 opens an element, with the attribute values escaped here
    // in one pass instead of byte by byte through its entity printer.
    const tinyxml2::XMLNode* parent = element.Parent();
    const tinyxml2::XMLElement* parentElement = parent != nullptr ? parent->ToElement() : nullptr;
    OpenElement(element.Name(), parentElement != nullptr ? CompactMode(*parentElement) : m_compact);
    for (; attribute != nullptr; attribute = attribute->Next())
    {
        Putc(' ');
        Emit(attribute->Name(), std::strlen(attribute->Name()));
        Emit("=\"", 2);
        PrintAttributeValue(attribute->Value());
        Putc('"');
    }
    return true;
}

void CXmlEscapingPrinter::PrintAttributeValue(const char* value)
{
    const std::size_t size = std::strlen(value);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < size)
    {
        i = SkipPlainAttributeBytes(value, i, size);
        if (i >= size)
        {
            break;
        }
        const char* reference = AttributeReference(value[i]);
        if (reference == nullptr)
        {
            ++i;
            continue;
        }
        Emit(value + start, i - start);
        if (*reference == 0)
        {
            static const char kDigits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(value[i]);
            const char control[] = {'&', '#', 'x', kDigits[byte >> 4], kDigits[byte & 15], ';'};
            Emit(control, sizeof(control));
        }
        else
        {
            Emit(reference, std::strlen(reference));
        }
        start = ++i;
    }
    if (size > start)
    {
        Emit(value + start, size - start);
    }
}

bool CXmlEscapingPrinter::Visit(const tinyxml2::XMLText& text)
{
    if (text.CData())
    {
        // Character references mean nothing inside a CDATA section.
        return tinyxml2::XMLPrinter::Visit(text);
    }
    // The opening tag is closed first, so that the text's first byte is the
    // first one printed in value mode.
    SealElementIfJustOpened();
    m_inValue = true;
    m_atTextStart = true;
    const bool result = tinyxml2::XMLPrinter::Visit(text);
    m_inValue = false;
    m_atTextStart = false;
    return result;
}

void CXmlEscapingPrinter::Emit(const char* data, std::size_t size)
{
    if (!m_external)
    {
        tinyxml2::XMLPrinter::Write(data, size);
        return;
    }
    if (m_printed < m_capacity)
    {
        std::memcpy(m_buffer + m_printed, data, std::min(size, m_capacity - m_printed));
    }
    m_printed += size;
}

void CXmlEscapingPrinter::Print(const char* format, ...)
{
    // As tinyxml2 prints it: formatted, without escaping.
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0)
    {
        std::string text(static_cast<std::size_t>(length), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
        Emit(text.data(), text.size());
    }
    va_end(arguments);
}

void CXmlEscapingPrinter::Write(const char* data, std::size_t size)
{
    if (!m_inValue)
    {
        Emit(data, size);
        return;
    }
    std::size_t start = 0;
    std::size_t i = 0;
    if (m_atTextStart && size > 0 && data[0] == ' ')
    {
        Emit("&#x20;", 6);
        start = i = 1;
    }
    while (i < size)
    {
        i = SkipPlain(data, i, size);
        if (i >= size)
        {
            break;
        }
        if (!IsControl(data[i]))
        {
            ++i;
            continue;
        }
        Emit(data + start, i - start);
        static const char kDigits[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(data[i]);
        const char reference[] = {'&', '#', 'x', kDigits[byte >> 4], kDigits[byte & 15], ';'};
        Emit(reference, sizeof(reference));
        start = ++i;
    }
    if (size > start)
    {
        Emit(data + start, size - start);
    }
    if (size > 0)
    {
        m_atTextStart = false;
    }
}

void CXmlEscapingPrinter::Putc(char c)
{
    // Inside a text, Putc prints only the parts of entity references.
    if (m_inValue)
    {
        m_atTextStart = false;
    }
    if (m_external)
    {
        Emit(&c, 1);
        return;
    }
    tinyxml2::XMLPrinter::Putc(c);
}
} // namespace Orvik::Serialization
