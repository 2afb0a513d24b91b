#include "foundation/serialization/CXmlEscapingPrinter.h"

namespace Orvik::Serialization
{
namespace
{
bool IsControl(char c)
{
    return c >= 1 && c <= 31;
}
} // namespace

CXmlEscapingPrinter::CXmlEscapingPrinter(std::FILE* file, bool compact)
    : tinyxml2::XMLPrinter(file, compact), m_inValue(false), m_atTextStart(false)
{
}

bool CXmlEscapingPrinter::VisitEnter(const tinyxml2::XMLElement& element,
                                     const tinyxml2::XMLAttribute* attribute)
{
    // Element and attribute names hold no control characters, so the whole
    // opening tag can be printed in value mode.
    m_inValue = true;
    const bool result = tinyxml2::XMLPrinter::VisitEnter(element, attribute);
    m_inValue = false;
    return result;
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

void CXmlEscapingPrinter::Write(const char* data, std::size_t size)
{
    if (!m_inValue)
    {
        tinyxml2::XMLPrinter::Write(data, size);
        return;
    }
    const auto flush = [&](std::size_t from, std::size_t to)
    {
        if (to > from)
        {
            tinyxml2::XMLPrinter::Write(data + from, to - from);
        }
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const bool leadingSpace = m_atTextStart && i == 0 && data[i] == ' ';
        if (!leadingSpace && !IsControl(data[i]))
        {
            continue;
        }
        flush(start, i);
        static const char kDigits[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(data[i]);
        const char reference[] = {'&', '#', 'x', kDigits[byte >> 4], kDigits[byte & 15], ';'};
        tinyxml2::XMLPrinter::Write(reference, sizeof(reference));
        start = i + 1;
    }
    flush(start, size);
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
    tinyxml2::XMLPrinter::Putc(c);
}
} // namespace Orvik::Serialization
