/*
 * Turns parser events back into XML text. Each element goes to CSkinParser first, and only one it
 * reports as not found is appended to the text buffer, so handled elements leave no tags of their
 * own. Start and end tags follow the same test, which keeps the written tags paired.
 */
#include "skin/parser/CSkinParserToXmlString.h"

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/serialization/TextEncodings.h"

#include <memory>

namespace Orvik::AppEngine
{
bool CSkinParserToXmlString::DispatchStartElement(const char* tag, Containers::INamedAttributes& attributes,
                                                  bool& found)
{
    const bool result = CSkinParser::DispatchStartElement(tag, attributes, found);
    if (!found)
    {
        m_text += '<';
        m_text += tag;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.GetValues());
        for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
        {
            // The escaped copy is an array owned here and freed on each pass.
            std::unique_ptr<char[]> escaped(Serialization::EscapeXmlText(values->GetValue()));
            m_text += ' ';
            m_text += names->GetValue();
            m_text += "=\"";
            m_text += escaped.get();
            m_text += '"';
        }
        m_text += ">\n";
    }
    // Set after the test above, so the caller sees the element as handled.
    found = true;
    return result;
}

bool CSkinParserToXmlString::DispatchEndElement(const char* tag, bool& found)
{
    const bool result = CSkinParser::DispatchEndElement(tag, found);
    if (!found)
    {
        m_text += "</";
        m_text += tag;
        m_text += ">\n";
    }
    found = true;
    return result;
}
} // namespace Orvik::AppEngine
