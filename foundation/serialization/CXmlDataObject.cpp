/*
 * Creates, parses, copies, saves and prints an XML document, keeping the current element in step
 * with its root. Parsing, which the copy constructor also uses, drops the old tree before
 * TakeParsedRoot picks the new root. Output goes through CXmlEscapingPrinter: indented into a
 * file, or compact into memory that a first counting pass has measured.
 */
#include "foundation/serialization/CXmlDataObject.h"

#include "foundation/serialization/CXmlEscapingPrinter.h"
#include "foundation/serialization/XmlNames.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Orvik::Serialization
{
CXmlDataObject::CXmlDataObject(const char* rootName, EXmlLayout layout) : CXmlBaseDataObject(nullptr, layout)
{
    m_document.InsertEndChild(m_document.NewDeclaration());
    if (IsXmlName(rootName))
    {
        tinyxml2::XMLElement* root = m_document.NewElement(rootName);
        m_document.InsertEndChild(root);
        SetElement(root);
    }
}

CXmlDataObject::CXmlDataObject(const CXmlDataObject& other)
    : CXmlDocHolder(), CXmlBaseDataObject(nullptr, other.GetLayout(), other.GetContext(), other.GetFlag())
{
    char* text = nullptr;
    other.ToText(text);
    const std::unique_ptr<char[]> owned(text);
    // The default length makes the parser stop at the zero that ToText appended. A source without
    // a root gives a copy without one.
    Parse(owned.get());
}

bool CXmlDataObject::TakeParsedRoot(tinyxml2::XMLError error)
{
    if (error != tinyxml2::XML_SUCCESS)
    {
        SetElement(nullptr);
        return false;
    }
    // tinyxml2 accepts text beside the root, which holds no value, but not
    // when it ends the document: dropping it keeps every document this object
    // prints or saves readable.
    tinyxml2::XMLNode* node = m_document.FirstChild();
    while (node != nullptr)
    {
        // Taken before DeleteChild frees the node and its sibling link.
        tinyxml2::XMLNode* next = node->NextSibling();
        if (node->ToText() != nullptr)
        {
            m_document.DeleteChild(node);
        }
        node = next;
    }
    SetElement(m_document.FirstChildElement());
    return GetElement() != nullptr;
}

bool CXmlDataObject::Parse(const char* text, std::size_t length)
{
    // Clear frees the nodes the current element points into, so the element is reset before any
    // early return.
    m_document.Clear();
    SetElement(nullptr);
    if (text == nullptr || length == 0)
    {
        return false;
    }
    return TakeParsedRoot(m_document.Parse(text, length));
}

bool CXmlDataObject::SaveFile(const char* path) const
{
    if (GetElement() == nullptr || path == nullptr)
    {
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        return false;
    }
    CXmlEscapingPrinter printer(file, false);
    m_document.Print(&printer);
    const bool written = std::ferror(file) == 0;
    // Closing flushes buffered bytes, so a failure here also counts as a failed write. It comes
    // first in the condition so that the file is closed even after an earlier error.
    return std::fclose(file) == 0 && written;
}

bool CXmlDataObject::ToText(std::vector<char>& text) const
{
    CXmlEscapingPrinter counter(nullptr, 0, true);
    m_document.Print(&counter);
    const std::size_t size = counter.GetPrintedSize();
    text.resize(size + 1);
    // Must be as compact as the counter, or the sizes differ. For 120 counted bytes the text has
    // 121, and the last takes the zero.
    CXmlEscapingPrinter printer(text.data(), size, true);
    m_document.Print(&printer);
    text[size] = 0;
    return true;
}

bool CXmlDataObject::ToText(char*& text) const
{
    // Counted first, then printed straight into a text of that size: a
    // state of megabytes is copied once instead of through a growing buffer.
    CXmlEscapingPrinter counter(nullptr, 0, true);
    m_document.Print(&counter);
    const std::size_t size = counter.GetPrintedSize();
    // The caller's old pointer is overwritten, not freed.
    text = new char[size + 1];
    CXmlEscapingPrinter printer(text, size, true);
    m_document.Print(&printer);
    text[size] = 0;
    return true;
}
} // namespace Orvik::Serialization
