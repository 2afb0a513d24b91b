#pragma once

#include <tinyxml2.h>

namespace Orvik::Serialization
{
// Owns the XML document of a data object: entities processed, white space kept.
class CXmlDocHolder
{
public:
    CXmlDocHolder();
    CXmlDocHolder(const CXmlDocHolder&) = delete;
    CXmlDocHolder& operator=(const CXmlDocHolder&) = delete;

protected:
    tinyxml2::XMLDocument m_document;
};
} // namespace Orvik::Serialization
