/*
 * Records template definitions as node trees and keeps them by id. A template is opened first,
 * then each start and end of an element inside it grows the tree, and closing the template ends
 * the recording. The map owns the roots, while a stack of plain pointers marks the path from the
 * open root to the innermost open element; its last entry is the parent of the next element. Start
 * and end calls must therefore come in pairs. Finished templates can be looked up, copied to
 * another parser, or stored and read back.
 */
#include "skin/parser/CTemplateParser.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::AppEngine
{
namespace
{
// The {"name", "value"} pair of one stored template.
class CNamedRootWriter : public virtual Serialization::ISerialize
{
public:
    explicit CNamedRootWriter(const CTemplateRootNode& root) : m_root(root) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteString("name", m_root.GetTag().c_str()) && stream.WriteObject("value", m_root);
    }

private:
    const CTemplateRootNode& m_root;
};

// Reads the stored name beside the tree, because the map needs it as the key once the root has
// been filled.
class CNamedRootReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CNamedRootReader(CTemplateRootNode& root) : m_root(root) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool named = stream.ReadString("name", name);
        m_name = name != nullptr ? name : "";
        delete[] name;
        const bool read = stream.ReadObject("value", m_root);
        return (named && read) || stream.GetFlag();
    }
    const std::string& GetName() const { return m_name; }

private:
    CTemplateRootNode& m_root;
    std::string m_name;
};
} // namespace

CTemplateParser::CTemplatesMap::CTemplatesMap() : m_templates(kInitialBuckets) {}

IParsedTemplate* CTemplateParser::CTemplatesMap::Find(const char* id) const
{
    if (id == nullptr)
    {
        return nullptr;
    }
    const auto found = m_templates.find(std::string_view(id));
    return found != m_templates.end() ? found->second.get() : nullptr;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::Take(const char* id)
{
    if (id == nullptr)
    {
        return nullptr;
    }
    const auto found = m_templates.find(std::string_view(id));
    if (found == m_templates.end())
    {
        return nullptr;
    }
    // Released before the entry is erased, as erasing would otherwise destroy the root. Ownership
    // passes to the caller, and the id becomes free for a new definition.
    CTemplateRootNode* root = found->second.release();
    m_templates.erase(found);
    return root;
}

bool CTemplateParser::CTemplatesMap::Insert(std::unique_ptr<CTemplateRootNode> root)
{
    // The id is copied out because root is moved from in the next statement. If the id is taken,
    // the existing template stays, the new root is destroyed and the result is false.
    const std::string id = root->GetTag();
    return m_templates.try_emplace(id, std::move(root)).second;
}

void CTemplateParser::CTemplatesMap::CopyFrom(const CTemplatesMap& other)
{
    for (const auto& [id, root] : other.m_templates)
    {
        // An id already present keeps its own template; the others get a deep copy, so the two
        // maps share no nodes.
        m_templates.try_emplace(id, std::make_unique<CTemplateRootNode>(*root));
    }
}

bool CTemplateParser::CTemplatesMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool counted = stream.WriteInt("itemsCount", static_cast<int>(m_templates.size()));
    int i = 0;
    for (const auto& [id, root] : m_templates)
    {
        // Items are numbered in the map's iteration order, and DeSerialize looks for the same
        // names, counting from item0.
        const std::string name = "item" + std::to_string(i++);
        if (!stream.WriteObject(name.c_str(), CNamedRootWriter(*root)))
        {
            return false;
        }
    }
    return counted;
}

bool CTemplateParser::CTemplatesMap::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    if (!stream.ReadInt("itemsCount", count))
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        auto root = std::make_unique<CTemplateRootNode>();
        CNamedRootReader reader(*root);
        const std::string name = "item" + std::to_string(i);
        if (!stream.ReadObject(name.c_str(), reader))
        {
            return false;
        }
        // When a name occurs twice in the stored form, the first one is kept. Templates read
        // before a later failure stay in the map.
        m_templates.try_emplace(reader.GetName(), std::move(root));
    }
    return true;
}

CTemplateParser::CTemplateParser(Core::IMessageLog* log, const char* ownTag, const char* innerContentTag)
    : m_log(log), m_ownTag(ownTag != nullptr ? ownTag : ""),
      m_innerContentTag(innerContentTag != nullptr ? innerContentTag : "")
{
}

bool CTemplateParser::StartTemplate(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr)
    {
        // Without a log, a missing or already used id is passed over and reported as success,
        // though no template was opened.
        if (m_log == nullptr)
        {
            return true;
        }
        m_log->Log(Core::IMessageLog::ErrorLevel, "id attribute missing in template definition.", 0);
        return false;
    }
    if (CreateTemplate(id, attributes))
    {
        return true;
    }
    if (m_log == nullptr)
    {
        return true;
    }
    const std::string message = std::string("'") + id + "': template already defined.";
    m_log->Log(Core::IMessageLog::ErrorLevel, message.c_str(), 0);
    return false;
}

bool CTemplateParser::CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes)
{
    auto root = std::make_unique<CTemplateRootNode>(id, &attributes);
    // Taken before the move. The root lives on the heap, so the pointer stays valid once the map
    // owns it.
    CTemplateRootNode* raw = root.get();
    if (!m_templates.Insert(std::move(root)))
    {
        return false;
    }
    m_openNodes.push_back(raw);
    return true;
}

bool CTemplateParser::EndTemplate()
{
    // The stack can be empty here, since StartTemplate may return without having opened anything.
    if (!m_openNodes.empty())
    {
        m_openNodes.pop_back();
    }
    // Each template may have its own inner content marker, so the flag starts afresh for the next
    // one.
    m_innerContentUsed = false;
    return true;
}

void CTemplateParser::StartElement(const char* tag, const Containers::IConstNamedAttributes& attributes)
{
    // Counts the own tag before the check for an open recording, and EndElement lowers the count
    // in the same way, so the two stay balanced whether or not anything is recorded.
    if (!m_ownTag.empty() && m_ownTag == tag)
    {
        ++m_nesting;
    }
    if (m_openNodes.empty())
    {
        return;
    }
    CTemplateNode& parent = *m_openNodes.back();
    bool marker = false;
    // Inside a nested template definition the nesting is at least 1, so an inner content element
    // there is recorded as an ordinary node and left for that nested template.
    if (!m_innerContentTag.empty() && m_innerContentTag == tag && m_nesting == 0)
    {
        // With a log, only the first such element becomes a marker; a later one is warned about
        // and recorded as an ordinary node. Without a log, each of them becomes a marker.
        if (!m_innerContentUsed || m_log == nullptr)
        {
            marker = true;
            m_innerContentUsed = true;
        }
        else
        {
            m_log->Log(Core::IMessageLog::WarningLevel,
                       "TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE", 0);
        }
    }
    // Every recorded element is pushed, even one without children, because EndElement pops one
    // entry for each end tag without comparing tags. The pointer stays valid as the parent's list
    // grows, since the nodes are allocated separately.
    m_openNodes.push_back(&parent.AddChild(std::make_unique<CTemplateNode>(tag, &attributes, marker)));
}

void CTemplateParser::EndElement(const char* tag)
{
    if (!m_openNodes.empty())
    {
        m_openNodes.pop_back();
    }
    if (!m_ownTag.empty() && m_ownTag == tag)
    {
        --m_nesting;
    }
}

void CTemplateParser::Clear()
{
    m_templates.Clear();
    // These pointers lead into the trees just removed, so they must go along with them.
    m_openNodes.clear();
    m_nesting = 0;
    m_innerContentUsed = false;
}

// Gives up the recording in progress but keeps the map, including whatever the unfinished template
// has gathered so far.
void CTemplateParser::AbandonRecording()
{
    m_openNodes.clear();
    m_nesting = 0;
    m_innerContentUsed = false;
}

void CTemplateParser::CopyTemplates(const CTemplateParser& other)
{
    // Clearing first makes the result an exact set of the other parser's templates; CopyFrom alone
    // would keep existing ones with the same id.
    Clear();
    m_templates.CopyFrom(other.m_templates);
}
} // namespace Orvik::AppEngine
