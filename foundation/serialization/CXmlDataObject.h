#pragma once

#include "foundation/serialization/CXmlBaseDataObject.h"
#include "foundation/serialization/CXmlDocHolder.h"

#include <cstddef>
#include <vector>

namespace Orvik::Serialization
{
// An XML document of its own, read and written as a data stream over its root
// element: the stored form of state chunks, presets, settings and clipboard
// objects. Values print so that every text reads back byte for byte (line
// ends and control characters as character references), and a write that the
// document could not parse back fails. Not partial; the context is null until
// SetContext.
class CXmlDataObject : public CXmlDocHolder, public CXmlBaseDataObject
{
public:
    // A new document: the XML declaration (version 1.0, UTF-8) and an empty
    // root element of that name. A root name that is not an XML name leaves
    // the document without a root: every read and write then fails.
    CXmlDataObject(const char* rootName, EXmlLayout layout);
    // A copy of the other's document (printed and parsed back), with its
    // layout, context and partial flag.
    CXmlDataObject(const CXmlDataObject& other);
    CXmlDataObject& operator=(const CXmlDataObject&) = delete;

    // Replaces the document by the parsed text; the first element, whatever
    // its name, becomes the current element. False, with no current element,
    // when the text does not parse. The largest length means the text is
    // zero-terminated.
    bool Parse(const char* text, std::size_t length = static_cast<std::size_t>(-1));
    // Writes the document, indented, to the file; false when there is no root
    // or the file cannot be written.
    bool SaveFile(const char* path) const;
    // The whole document, declaration included, in compact form, as a new
    // zero-terminated text that the caller frees with array delete.
    bool ToText(char*& text) const;
    // The same into the caller's buffer, zero included, which keeps its
    // capacity: a caller that prints again and again reuses its memory.
    bool ToText(std::vector<char>& text) const;

private:
    // Makes the first element of the parsed document current; false when the
    // parse failed or there is none.
    bool TakeParsedRoot(tinyxml2::XMLError error);
};
} // namespace Orvik::Serialization
