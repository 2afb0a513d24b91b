#pragma once

#include "foundation/serialization/CPartialReadStream.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Orvik::Math::Testing
{
// A nested object whose values a test writes by hand, to build stored forms
// that no object of the library would write.
class CWriter : public virtual Serialization::ISerialize
{
public:
    explicit CWriter(std::function<bool(Serialization::IWriteDataStream&)> write) : m_write(std::move(write))
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    std::function<bool(Serialization::IWriteDataStream&)> m_write;
};

// The compact XML text of an attribute-layout document whose root holds the
// object as the typed value "value".
inline std::string ToXmlText(const Serialization::ITypeSerializable& object)
{
    Serialization::CXmlDataObject document("Data", Serialization::kXmlAttributes);
    EXPECT_TRUE(document.WriteObject("value", Serialization::CTypeSerializer(&object)));
    char* text = nullptr;
    EXPECT_TRUE(document.ToText(text));
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string();
}

// Stores the object as a typed value in an XML document, prints the document,
// parses the text into a new document and reads the value back into an empty
// slot, so that the class registry recreates the object from its class GUID
// and the interface GUID of I. Null when any step fails.
template <class I> std::unique_ptr<I> ThroughXml(const I& object)
{
    const std::string text = ToXmlText(object);
    Serialization::CXmlDataObject document("Data", Serialization::kXmlAttributes);
    if (!document.Parse(text.c_str()))
    {
        ADD_FAILURE() << "unparsable " << text;
        return nullptr;
    }
    I* slot = nullptr;
    Serialization::TRuntimeDeSerializer<I> reader(&slot);
    EXPECT_TRUE(document.ReadObject("value", reader)) << text;
    return std::unique_ptr<I>(slot);
}
} // namespace Orvik::Math::Testing
