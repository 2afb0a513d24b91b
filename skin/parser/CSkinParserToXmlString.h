#pragma once

#include "skin/parser/CSkinParser.h"

#include <string>

namespace Orvik::AppEngine
{
// A parser that writes every element without a handler back as XML text:
// recorded content replayed through it becomes a document again, with its
// directives, variables, templates and repeats carried out.
class CSkinParserToXmlString : public CSkinParser
{
public:
    using CSkinParser::CSkinParser;

    bool DispatchStartElement(const char* tag, Containers::INamedAttributes& attributes,
                              bool& found) override;
    bool DispatchEndElement(const char* tag, bool& found) override;

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};
} // namespace Orvik::AppEngine
