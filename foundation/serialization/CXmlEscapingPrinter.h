#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <cstdio>

namespace Orvik::Serialization
{
// The printer of the XML data objects. tinyxml2 normalises line ends when it
// parses attribute values and text, and drops text made only of white space,
// so values are printed with every byte from 1 to 31 as a character reference
// ("&#xD;") and with a leading space of a text as "&#x20;": each value then
// parses back byte for byte. Markup, indentation and CDATA sections print as
// tinyxml2 prints them.
class CXmlEscapingPrinter : public tinyxml2::XMLPrinter
{
public:
    // Prints into the file, or into memory (CStr) when the file is null.
    explicit CXmlEscapingPrinter(std::FILE* file = nullptr, bool compact = false);
    // Prints into the caller's buffer of capacity bytes, or with a null buffer
    // only counts: GetPrintedSize then tells the capacity a second printer
    // needs. Bytes past the capacity are counted but not stored; nothing is
    // zero-terminated.
    CXmlEscapingPrinter(char* buffer, std::size_t capacity, bool compact);

    // The bytes printed into the caller's buffer, or counted.
    std::size_t GetPrintedSize() const { return m_printed; }

    using tinyxml2::XMLPrinter::Visit;
    using tinyxml2::XMLPrinter::VisitEnter;
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override;
    bool Visit(const tinyxml2::XMLText& text) override;

protected:
    using tinyxml2::XMLPrinter::Write;
    void Print(const char* format, ...) override;
    void Write(const char* data, std::size_t size) override;
    void Putc(char c) override;

private:
    // Prints bytes as they are, into the caller's buffer when there is one.
    void Emit(const char* data, std::size_t size);
    void PrintAttributeValue(const char* value);

    bool m_compact;
    // Set when printing into the caller's buffer or counting.
    bool m_external;
    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_printed;
    // Set while a text is printed.
    bool m_inValue;
    // Set until the first byte of a text is printed.
    bool m_atTextStart;
};
} // namespace Orvik::Serialization
