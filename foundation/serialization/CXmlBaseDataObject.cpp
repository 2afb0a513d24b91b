/*
 * Maps named values to attributes or child elements of one tinyxml2 element. Scalar, string and
 * byte writes become text and meet in WriteText, which checks the name and depth, removes the old
 * value and adds the new one; WriteObject keeps the same order but gives the writer a nested
 * stream over the new child. Reads fetch text through FindText and convert it, and HasValue tells
 * an empty value from a missing one where that matters. FindChild is the shared look-up, and
 * whatever changes the children must keep its index in step.
 */
#include "foundation/serialization/CXmlBaseDataObject.h"

#include "foundation/core/Base64.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/NumberText.h"
#include "foundation/serialization/TextEncodings.h"
#include "foundation/serialization/XmlNames.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <memory>

namespace Orvik::Serialization
{
namespace
{
const char kNameAttribute[] = "name";
// A look-up that walks this many children indexes them for the next ones.
constexpr int kIndexedChildren = 16;

// The number of elements from the document down to this one, itself included.
int ElementDepth(const tinyxml2::XMLNode* node)
{
    int depth = 0;
    // The walk ends at the document node, which is no element, so the root has depth 1 and its
    // children depth 2.
    for (; node != nullptr && node->ToElement() != nullptr; node = node->Parent())
    {
        ++depth;
    }
    return depth;
}

// std::to_chars writes no terminating zero, so one character is held back for it. The capacity
// must cover the lowest 64-bit value, which takes 20 characters with its sign.
template <class T> void IntegerToText(T value, char (&text)[kNumberTextCapacity])
{
    *std::to_chars(text, text + kNumberTextCapacity - 1, value).ptr = 0;
}
} // namespace

CXmlBaseDataObject::CXmlBaseDataObject(tinyxml2::XMLElement* element, EXmlLayout layout,
                                       const Containers::IConstNamedAttributes* context, bool partial)
    : m_element(element), m_layout(layout), m_context(context), m_partial(partial)
{
}

CXmlBaseDataObject::CXmlBaseDataObject(tinyxml2::XMLElement* element, const CXmlBaseDataObject& parent)
    : CXmlBaseDataObject(element, parent.m_layout, parent.m_context, parent.m_partial)
{
    // Only nested streams index, because a change made to the element's children from outside this
    // stream would leave the index out of date.
    m_mayIndex = true;
}

void CXmlBaseDataObject::SetContext(const Containers::IConstNamedAttributes* context)
{
    m_context = context;
}

EXmlLayout CXmlBaseDataObject::GetLayout() const
{
    return m_layout;
}

void CXmlBaseDataObject::SetElement(tinyxml2::XMLElement* element)
{
    m_element = element;
    // The index describes the children of the previous element.
    m_index.reset();
}

tinyxml2::XMLElement* CXmlBaseDataObject::GetElement() const
{
    return m_element;
}

tinyxml2::XMLElement* CXmlBaseDataObject::FindChild(const char* name) const
{
    if (m_element == nullptr || name == nullptr)
    {
        return nullptr;
    }
    if (m_index != nullptr)
    {
        const auto found = m_index->find(name);
        return found != m_index->end() ? found->second : nullptr;
    }
    int walked = 0;
    tinyxml2::XMLElement* child = m_element->FirstChildElement();
    for (; child != nullptr; child = child->NextSiblingElement(), ++walked)
    {
        const char* key = KeyOf(*child);
        if (key != nullptr && std::strcmp(key, name) == 0)
        {
            break;
        }
    }
    // The count is of children passed over before the match: a match in 16th place counts 15 and
    // builds nothing, one in 17th place counts 16 and builds the index. A failed look-up among 16
    // or more children builds it too.
    if (m_mayIndex && walked >= kIndexedChildren)
    {
        BuildIndex();
    }
    return child;
}

const char* CXmlBaseDataObject::KeyOf(const tinyxml2::XMLElement& child) const
{
    // Null in the typed layout when a child has no "name" attribute; look-ups and the index then
    // skip that child.
    return m_layout == kXmlTypedElements ? child.Attribute(kNameAttribute) : child.Name();
}

void CXmlBaseDataObject::BuildIndex() const
{
    auto index = std::make_unique<ChildIndex>();
    for (tinyxml2::XMLElement* child = m_element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (const char* key = KeyOf(*child))
        {
            // emplace keeps an entry that is already there, so the first child of a name wins, as
            // it does in the walk. The keys are views of text held by the document and are valid
            // only while the child keeps its name.
            index->emplace(key, child);
        }
    }
    m_index = std::move(index);
}

const char* CXmlBaseDataObject::FindText(const char* name) const
{
    if (m_element == nullptr || name == nullptr)
    {
        return nullptr;
    }
    if (m_layout == kXmlAttributes)
    {
        // Only attributes are searched here, so in this layout the name of a nested object gives
        // null although HasValue is true for it.
        return m_element->Attribute(name);
    }
    const tinyxml2::XMLElement* child = FindChild(name);
    return child != nullptr ? child->GetText() : nullptr;
}

bool CXmlBaseDataObject::CanWrite(const char* name, bool addsElement) const
{
    if (m_element == nullptr || name == nullptr)
    {
        return false;
    }
    // The typed layout stores the name as an attribute's value, not as a tag, so it need not be an
    // XML name.
    if (m_layout != kXmlTypedElements && !IsXmlName(name))
    {
        return false;
    }
    // The new element lies one level below the current one: at depth 97 a child may still be added
    // at 98, while at depth 98 it is refused. Attributes add no level.
    return !addsElement || ElementDepth(m_element) < kXmlMaxElementDepth;
}

tinyxml2::XMLElement* CXmlBaseDataObject::AppendChild(const char* name, const char* typedTag)
{
    tinyxml2::XMLDocument* document = m_element->GetDocument();
    tinyxml2::XMLElement* child = document->NewElement(m_layout == kXmlTypedElements ? typedTag : name);
    if (m_layout == kXmlTypedElements)
    {
        child->SetAttribute(kNameAttribute, name);
    }
    m_element->InsertEndChild(child);
    if (m_index != nullptr)
    {
        // The key is taken from the child, not from the caller's name, whose text may be gone
        // before the index is. Adding the entry here spares a rebuild after each append.
        m_index->emplace(KeyOf(*child), child);
    }
    return child;
}

bool CXmlBaseDataObject::WriteText(const char* name, const char* text, const char* typedTag)
{
    const bool asAttribute = m_layout == kXmlAttributes;
    // This check comes before the removal, so a refused write leaves the old value in place.
    if (!CanWrite(name, !asAttribute))
    {
        return false;
    }
    // In the attribute layout this also removes a child element of that name, so a scalar can
    // replace an object.
    RemoveValue(name);
    if (asAttribute)
    {
        m_element->SetAttribute(name, text);
        return true;
    }
    tinyxml2::XMLElement* child = AppendChild(name, typedTag);
    // Empty text leaves the element without a text node; it still exists, so ReadString gives ""
    // for it.
    if (*text != 0)
    {
        child->InsertEndChild(m_element->GetDocument()->NewText(text));
    }
    return true;
}

bool CXmlBaseDataObject::HasValue(const char* name) const
{
    if (m_element == nullptr || name == nullptr)
    {
        return false;
    }
    if (m_layout == kXmlAttributes && m_element->Attribute(name) != nullptr)
    {
        return true;
    }
    return FindChild(name) != nullptr;
}

bool CXmlBaseDataObject::RemoveValue(const char* name)
{
    if (m_element == nullptr)
    {
        return false;
    }
    if (name == nullptr)
    {
        return true;
    }
    if (m_layout == kXmlAttributes)
    {
        m_element->DeleteAttribute(name);
    }
    if (tinyxml2::XMLElement* child = FindChild(name))
    {
        // A later child of the same name becomes the first: the index is
        // built anew when needed.
        m_index.reset();
        m_element->DeleteChild(child);
    }
    return true;
}

void CXmlBaseDataObject::Clear()
{
    if (m_element == nullptr)
    {
        return;
    }
    if (m_layout == kXmlAttributes)
    {
        // Each deletion frees the attribute, so the loop asks for the first one again instead of
        // stepping on from it.
        while (const tinyxml2::XMLAttribute* attribute = m_element->FirstAttribute())
        {
            m_element->DeleteAttribute(attribute->Name());
        }
    }
    m_index.reset();
    m_element->DeleteChildren();
}

bool CXmlBaseDataObject::GetFlag() const
{
    return m_partial;
}

const Containers::IConstNamedAttributes* CXmlBaseDataObject::GetContext() const
{
    return m_context;
}

bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& reader) const
{
    tinyxml2::XMLElement* child = FindChild(name);
    if (child == nullptr)
    {
        return false;
    }
    CXmlBaseDataObject nested(child, *this);
    return reader.DeSerialize(nested);
}

bool CXmlBaseDataObject::ReadData(const char* name, unsigned char*& data, std::int64_t& size) const
{
    if (!HasValue(name))
    {
        return false;
    }
    const char* text = FindText(name);
    // The value exists but has no text, which is success with no bytes; a missing value has
    // already failed above.
    if (text == nullptr || *text == 0)
    {
        data = nullptr;
        size = 0;
        return true;
    }
    std::size_t length = 0;
    // The decoded block passes to the caller, who frees it with delete[].
    unsigned char* decoded = Core::Base64Decode(text, &length);
    if (decoded == nullptr)
    {
        return false;
    }
    data = decoded;
    size = static_cast<std::int64_t>(length);
    return true;
}

bool CXmlBaseDataObject::ReadData(const char* name, unsigned char*& data, int& size) const
{
    // Reading into locals leaves the caller's data and size untouched on failure, and a block too
    // long for an int is freed here.
    unsigned char* block = nullptr;
    std::int64_t length = 0;
    if (!ReadData(name, block, length))
    {
        return false;
    }
    if (length > INT_MAX)
    {
        delete[] block;
        return false;
    }
    data = block;
    size = static_cast<int>(length);
    return true;
}

bool CXmlBaseDataObject::ReadData(const char* name, void* buffer, std::int64_t& size) const
{
    if (!HasValue(name))
    {
        return false;
    }
    const char* text = FindText(name);
    if (text == nullptr || *text == 0)
    {
        size = 0;
        return true;
    }
    const std::size_t length = std::strlen(text);
    // A null buffer asks for the size; otherwise size is the buffer's capacity on entry and the
    // byte count on return. For "QUJD" the query gives 3, and a read with capacity 2 fails but
    // sets size to 3, so the caller can retry with enough room.
    if (buffer == nullptr)
    {
        // A size query checks the text too, so that it never promises bytes
        // that the read itself would refuse.
        std::size_t decodedSize = 0;
        if (!Core::Base64Validate(text, length, decodedSize))
        {
            return false;
        }
        size = static_cast<std::int64_t>(decodedSize);
        return true;
    }
    const std::size_t decodedSize = Core::Base64DecodedLength(text, length);
    if (decodedSize == 0)
    {
        return false;
    }
    if (size < static_cast<std::int64_t>(decodedSize))
    {
        size = static_cast<std::int64_t>(decodedSize);
        return false;
    }
    if (Core::Base64DecodeInto(static_cast<unsigned char*>(buffer), text, length) != decodedSize)
    {
        return false;
    }
    size = static_cast<std::int64_t>(decodedSize);
    return true;
}

bool CXmlBaseDataObject::ReadString(const char* name, char*& text) const
{
    if (!HasValue(name))
    {
        return false;
    }
    const char* value = FindText(name);
    // The caller owns the copy. An element without text, or a nested object in the attribute
    // layout, reads as "".
    text = CoreUtilities::DuplicateString(value != nullptr ? value : "");
    return true;
}

bool CXmlBaseDataObject::ReadDouble(const char* name, double& value) const
{
    const char* text = FindText(name);
    return text != nullptr && DoubleFromText(text, value) > 0;
}

bool CXmlBaseDataObject::ReadFloat(const char* name, float& value) const
{
    const char* text = FindText(name);
    return text != nullptr && FloatFromText(text, value) > 0;
}

bool CXmlBaseDataObject::ReadInt64(const char* name, std::int64_t& value) const
{
    const char* text = FindText(name);
    return text != nullptr && Int64FromText(text, value) > 0;
}

bool CXmlBaseDataObject::ReadInt(const char* name, int& value) const
{
    const char* text = FindText(name);
    return text != nullptr && IntFromText(text, value) > 0;
}

bool CXmlBaseDataObject::ReadBool(const char* name, bool& value) const
{
    const char* text = FindText(name);
    int number = 0;
    // The number goes into a local first, so text such as "2" fails without changing the caller's
    // value.
    if (text == nullptr || IntFromText(text, number) == 0 || (number != 0 && number != 1))
    {
        return false;
    }
    value = number == 1;
    return true;
}

bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& writer)
{
    if (!CanWrite(name, true))
    {
        return false;
    }
    RemoveValue(name);
    // The child is attached before the writer runs, because the depth check of nested writes
    // counts the parents up to the document.
    CXmlBaseDataObject nested(AppendChild(name, "OBJECT"), *this);
    return writer.Serialize(nested);
}

bool CXmlBaseDataObject::WriteData(const char* name, const void* data, std::int64_t size)
{
    // Null data is accepted only with size 0, and a negative size is refused before the cast could
    // turn it into a huge one.
    if (size < 0 || (data == nullptr && size > 0))
    {
        return false;
    }
    // The encoded text may be freed on return because tinyxml2 copies it into the document.
    const std::unique_ptr<char[]> text(EncodeBase64(data, static_cast<std::size_t>(size)));
    return WriteText(name, text.get(), "DATA");
}

bool CXmlBaseDataObject::WriteString(const char* name, const char* text)
{
    return WriteText(name, text != nullptr ? text : "", "STRING");
}

bool CXmlBaseDataObject::WriteDouble(const char* name, const double& value)
{
    char text[kNumberTextCapacity];
    DoubleToText(value, text);
    return WriteText(name, text, "DOUBLE");
}

bool CXmlBaseDataObject::WriteFloat(const char* name, const float& value)
{
    char text[kNumberTextCapacity];
    FloatToText(value, text);
    return WriteText(name, text, "FLOAT");
}

bool CXmlBaseDataObject::WriteInt64(const char* name, const std::int64_t& value)
{
    char text[kNumberTextCapacity];
    IntegerToText(value, text);
    return WriteText(name, text, "INTEGER64");
}

bool CXmlBaseDataObject::WriteInt(const char* name, const int& value)
{
    char text[kNumberTextCapacity];
    IntegerToText(value, text);
    return WriteText(name, text, "INTEGER");
}

bool CXmlBaseDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteText(name, value ? "1" : "0", "BOOL");
}
} // namespace Orvik::Serialization
