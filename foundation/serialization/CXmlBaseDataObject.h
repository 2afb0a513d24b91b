#pragma once

#include "foundation/serialization/IReadWriteDataStream.h"

#include <tinyxml2.h>

#include <memory>
#include <string_view>
#include <unordered_map>

namespace Orvik::Serialization
{
// Where an XML data object keeps its values.
enum EXmlLayout : int
{
    // Scalars, strings and bytes as attributes of the current element, objects
    // as child elements named after the value.
    kXmlAttributes = 0,
    // Every value as a child element named after the value, scalars as its text.
    kXmlElements = 1,
    // Every value as a child element named after its kind ("INTEGER",
    // "INTEGER64", "FLOAT", "DOUBLE", "BOOL", "STRING", "DATA", "OBJECT")
    // whose one attribute "name" holds the value's name.
    kXmlTypedElements = 2
};

// The deepest element nesting that tinyxml2 parses back: a write that would
// put an element deeper fails, so that nothing is saved that cannot be read.
inline constexpr int kXmlMaxElementDepth = 98;

// A read-write data stream over one element of an XML document that somebody
// else owns. Nested objects are child elements, read and written through
// temporary streams of the same layout, context and partial flag.
//
// Numbers are text in the "C" locale: integers in decimal, floats with 11 and
// doubles with 20 significant digits ("inf", "-inf", "nan" and "-nan" for the
// values that are not finite), booleans as "1" and "0", bytes as Base64.
// Reading converts the text whatever kind wrote it, takes the longest numeric
// prefix after leading white space and fails when nothing converts. A null
// string is stored as the empty string and reads back as "".
//
// In the attribute and element layouts a name that is not an XML name fails
// the write. Writing under an existing name replaces the value, which moves to
// the end of the attributes or children. Used by one thread at a time.
//
// The streams of nested objects, which nobody else reaches, find the values
// of an element with many children through an index of its children, so that
// a long list is written and read in linear time.
class CXmlBaseDataObject : public virtual IReadWriteDataStream
{
public:
    CXmlBaseDataObject(tinyxml2::XMLElement* element, EXmlLayout layout,
                       const Containers::IConstNamedAttributes* context = nullptr, bool partial = false);

    // The context given to readers and writers (not owned); set it before use.
    void SetContext(const Containers::IConstNamedAttributes* context);
    EXmlLayout GetLayout() const;

    // Attribute layout: an attribute or a child element of that name; other
    // layouts: a child element for the name.
    virtual bool HasValue(const char* name) const;
    // Deletes the attribute of that name (attribute layout) and the first
    // child element for the name; true when there is a current element.
    virtual bool RemoveValue(const char* name);
    // Deletes every attribute (attribute layout) and every child.
    virtual void Clear();

    bool GetFlag() const override;
    bool ReadObject(const char* name, IDeSerialize& reader) const override;
    // Empty bytes (an empty or missing text) give null and 0; text that is not
    // Base64 fails.
    bool ReadData(const char* name, unsigned char*& data, std::int64_t& size) const override;
    bool ReadData(const char* name, unsigned char*& data, int& size) const override;
    // The text of the value; "" when the value exists without text.
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    // "0" is false and "1" true; any other number fails.
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadData(const char* name, void* buffer, std::int64_t& size) const override;
    const Containers::IConstNamedAttributes* GetContext() const override;

    // Passes on the writer's result; a failed writer leaves its element,
    // partly filled, in the document.
    bool WriteObject(const char* name, const ISerialize& writer) override;
    bool WriteData(const char* name, const void* data, std::int64_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteInt64(const char* name, const std::int64_t& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteBool(const char* name, const bool& value) override;

protected:
    // The element the values are in; null makes every read and write fail.
    void SetElement(tinyxml2::XMLElement* element);
    tinyxml2::XMLElement* GetElement() const;

private:
    using ChildIndex = std::unordered_map<std::string_view, tinyxml2::XMLElement*>;

    // A stream of a nested object, which may index the children.
    CXmlBaseDataObject(tinyxml2::XMLElement* element, const CXmlBaseDataObject& parent);

    // The child element that holds the value of the name (the first one), or
    // null.
    tinyxml2::XMLElement* FindChild(const char* name) const;
    // The name a child element holds a value of, or null.
    const char* KeyOf(const tinyxml2::XMLElement& child) const;
    void BuildIndex() const;
    // The text of a value: its attribute or its element's text; null when missing.
    const char* FindText(const char* name) const;
    // Whether a value of that name can be written; addsElement when the value
    // needs a child element.
    bool CanWrite(const char* name, bool addsElement) const;
    // Appends the child element of a value: named after the value, or, in the
    // typed layout, after its kind with the name as attribute.
    tinyxml2::XMLElement* AppendChild(const char* name, const char* typedTag);
    // Replaces the value of the name by the text.
    bool WriteText(const char* name, const char* text, const char* typedTag);

    tinyxml2::XMLElement* m_element;
    EXmlLayout m_layout;
    const Containers::IConstNamedAttributes* m_context;
    bool m_partial;
    bool m_mayIndex = false;
    // The first child for each name; null until a look-up walks many children.
    mutable std::unique_ptr<ChildIndex> m_index;
};
} // namespace Orvik::Serialization
