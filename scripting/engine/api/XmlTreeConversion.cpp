/*
 * Converts XML both ways between tinyxml2 nodes and script nodes. Reading recurses between
 * ToScriptTree and ConvertElementContent, one round per element level. Writing uses CTreeWriter,
 * which has to expect more than a tree: scripts can link nodes into cycles or share them, so it
 * tracks its path and counts what it writes. In both directions a node's name holds the text of a
 * comment or text node, and attributes are exchanged only as strings, recognised by the type id
 * passed in.
 */
#include "scripting/engine/api/XmlTreeConversion.h"

#include "scripting/addons/ScriptArrayAPI.h"
#include "scripting/engine/api/CXmlNode.h"
#include "scripting/guards/CRunBudget.h"

#include <scriptarray.h>
#include <scriptdictionary.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Attributes, then every child in order; each child's own reference is
// dropped once the array holds it.
void ConvertElementContent(const tinyxml2::XMLElement& element, CXmlNode& node, asIScriptEngine& engine,
                           int stringTypeId)
{
    for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        std::string value = attribute->Value();
        node.attributes->Set(attribute->Name(), &value, stringTypeId);
    }
    asUINT reserved = 0;
    // A raised script run ends the loop early, and the node then keeps the children converted so
    // far.
    for (const tinyxml2::XMLNode* child = element.FirstChild();
         child != nullptr && !CRunBudget::ActiveRunRaised(); child = child->NextSibling())
    {
        CXmlNode* converted = ToScriptTree(child, engine, stringTypeId);
        if (converted != nullptr)
        {
            // Passes the address of the handle, as script arrays of handles expect. The reserved
            // count is carried from one append to the next.
            const bool appended = AppendGrowing(*node.childNodes, &converted, reserved);
            converted->Release();
            if (!appended)
            {
                break;
            }
        }
    }
}

// Walks the script nodes depth first. The document owns the nodes it creates, even those never
// inserted, so a failed walk needs no cleanup.
class CTreeWriter
{
public:
    CTreeWriter(tinyxml2::XMLDocument& document, bool sortAttributes, int stringTypeId)
        : m_document(document), m_sortAttributes(sortAttributes), m_stringTypeId(stringTypeId)
    {
    }

    // The node's copy, or null for a node that converts to nothing; sets
    // m_failed when a bound is broken.
    tinyxml2::XMLNode* Convert(const CXmlNode* node)
    {
        if (node == nullptr || m_failed)
        {
            return nullptr;
        }
        // Only ancestors are searched, so a node listed twice among siblings is written twice,
        // while one below itself fails. The root meets an empty path, which allows 256 levels. The
        // 1048576th node still passes and the next fails.
        if (std::find(m_path.begin(), m_path.end(), node) != m_path.end() ||
            int(m_path.size()) >= kMaxWrittenDepth || ++m_written > kMaxWrittenNodes)
        {
            m_failed = true;
            return nullptr;
        }
        switch (node->type)
        {
        case CXmlNode::kXmlComment:
            return m_document.NewComment(node->name.c_str());
        case CXmlNode::kXmlText:
            return m_document.NewText(node->name.c_str());
        case CXmlNode::kXmlElement:
            return ConvertElement(*node);
        // Scripts can store any number in type; such a node is skipped without failing the write.
        default:
            return nullptr;
        }
    }

    bool Failed() const { return m_failed; }

private:
    tinyxml2::XMLElement* ConvertElement(const CXmlNode& node)
    {
        tinyxml2::XMLElement* element = m_document.NewElement(node.name.c_str());
        SetAttributes(*node.attributes, *element);
        // Pushed before the children so they can recognise this node as an ancestor, and popped
        // even after a failure.
        m_path.push_back(&node);
        for (asUINT i = 0; i < node.childNodes->GetSize() && !m_failed; ++i)
        {
            const auto* child = *static_cast<CXmlNode* const*>(node.childNodes->At(i));
            // Null here means an empty handle, an unknown type or a failure; the first two leave
            // the other children in place.
            if (tinyxml2::XMLNode* converted = Convert(child))
            {
                element->InsertEndChild(converted);
            }
        }
        m_path.pop_back();
        return element;
    }

    // Entries with a name and a string value, sorted by name when asked.
    void SetAttributes(const CScriptDictionary& attributes, tinyxml2::XMLElement& element) const
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
        {
            std::string value;
            // GetValue fails for a value of another type, so an attribute set to the integer 5 is
            // left out, not converted.
            if (!it.GetKey().empty() && it.GetValue(&value, m_stringTypeId))
            {
                entries.emplace_back(it.GetKey(), std::move(value));
            }
        }
        if (m_sortAttributes)
        {
            // Dictionary keys are unique, so comparing names settles the order. The comparison is
            // by character code, which puts "B" before "a".
            std::sort(entries.begin(), entries.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        for (const auto& [name, value] : entries)
        {
            element.SetAttribute(name.c_str(), value.c_str());
        }
    }

    tinyxml2::XMLDocument& m_document;
    const bool m_sortAttributes;
    const int m_stringTypeId;
    // The elements from the root down to the current one. kMaxWrittenDepth bounds it, which keeps
    // the linear search short.
    std::vector<const CXmlNode*> m_path;
    int m_written = 0;
    bool m_failed = false;
};
} // namespace

CXmlNode* ToScriptTree(const tinyxml2::XMLNode* from, asIScriptEngine& engine, int stringTypeId)
{
    if (from == nullptr)
    {
        return nullptr;
    }
    CXmlNode* node = CXmlNode::Create(engine);
    if (node == nullptr)
    {
        return nullptr;
    }
    // Building a string from a null pointer is undefined, hence the test.
    node->name = from->Value() != nullptr ? from->Value() : "";
    if (from->ToComment() != nullptr)
    {
        node->type = CXmlNode::kXmlComment;
    }
    else if (from->ToText() != nullptr)
    {
        node->type = CXmlNode::kXmlText;
    }
    else if (const tinyxml2::XMLElement* element = from->ToElement())
    {
        ConvertElementContent(*element, *node, engine, stringTypeId);
    }
    return node;
}

bool AppendDocumentTree(const CXmlNode& root, tinyxml2::XMLDocument& document, bool sortAttributes,
                        int stringTypeId)
{
    CTreeWriter writer(document, sortAttributes, stringTypeId);
    tinyxml2::XMLNode* converted = writer.Convert(&root);
    // Failed has to be asked as well: a broken bound deep in the tree still returns the partly
    // filled root element.
    if (writer.Failed() || converted == nullptr)
    {
        return false;
    }
    document.InsertEndChild(converted);
    return true;
}
} // namespace Orvik::AngelScriptEngine
