/*
 * Fixes the parsing options at construction, for every later parse.
 */
#include "foundation/serialization/CXmlDocHolder.h"

namespace Orvik::Serialization
{
CXmlDocHolder::CXmlDocHolder() : m_document(true, tinyxml2::PRESERVE_WHITESPACE) {}
} // namespace Orvik::Serialization
