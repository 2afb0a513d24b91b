#pragma once

#include "foundation/serialization/CXmlBaseDataObject.h"
#include "foundation/serialization/CXmlDataObject.h"

#include <tinyxml2.h>

#include <memory>

namespace Orvik::DataModel::Testing
{
// The document of a saved XML data object parsed again and read as a stream
// with a chosen partial flag and context (nested objects carry both).
class CXmlReadBack
{
public:
    CXmlReadBack(const Serialization::CXmlDataObject& saved, bool partial,
                 const Containers::IConstNamedAttributes* context = nullptr)
    {
        char* text = nullptr;
        saved.ToText(text);
        const std::unique_ptr<char[]> owned(text);
        m_document.Parse(text);
        m_stream = std::make_unique<Serialization::CXmlBaseDataObject>(
            m_document.RootElement(), Serialization::kXmlAttributes, context, partial);
    }

    Serialization::CXmlBaseDataObject& Stream() { return *m_stream; }

private:
    tinyxml2::XMLDocument m_document;
    std::unique_ptr<Serialization::CXmlBaseDataObject> m_stream;
};
} // namespace Orvik::DataModel::Testing
