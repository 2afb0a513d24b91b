/*
 * Stores recorded markup as a tree, copies it, saves and loads it, and starts its replay. Each
 * node owns its children, so copying or reading a node recurses through the whole subtree. Saving
 * and loading pass through small adapters that let the stream call back into a child node, which
 * is how the recursion runs through the stream. Replaying hands a node and a handler to an
 * instance object, which holds a reference to the node's tree, so that tree must outlive the
 * replay.
 */
#include "skin/parser/CTemplateNode.h"

#include "foundation/serialization/CNamedAttributesDeSerializer.h"
#include "foundation/serialization/CNamedAttributesSerializer.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "skin/parser/CParsedTemplateNodeInstance.h"

namespace Orvik::AppEngine
{
namespace
{
// Writes one node as a nested object.
class CNodeWriter : public virtual Serialization::ISerialize
{
public:
    explicit CNodeWriter(const CTemplateNode& node) : m_node(node) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return m_node.Serialize(stream);
    }

private:
    // Held by reference: the adapter lives only for the one WriteObject call.
    const CTemplateNode& m_node;
};

// Lets the stream fill an existing node, which the caller still owns and attaches only if the read
// succeeds.
class CNodeReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CNodeReader(CTemplateNode& node) : m_node(node) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return m_node.DeSerialize(stream);
    }

private:
    CTemplateNode& m_node;
};

// Recorded content nests at most as deep as the parser lets elements nest;
// a stored form nesting deeper is refused.
constexpr int kMaxStoredDepth = 512;
// Counts the DeSerialize calls now nested on this thread. It sits outside the nodes because each
// level is entered through the stream, which carries no depth.
thread_local int readDepth = 0;
} // namespace

CTemplateNode::CTemplateNode(const char* tag, const Containers::IConstNamedAttributes* attributes,
                             bool marker)
    : m_tag(tag != nullptr ? tag : ""), m_attributes(attributes), m_marker(marker)
{
}

CTemplateNode::CTemplateNode(const CTemplateNode& other)
    : Serialization::ISerialize(), Serialization::IDeSerialize(), Serialization::ISerializable(),
      m_tag(other.m_tag), m_attributes(other.m_attributes), m_marker(other.m_marker)
{
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
    {
        // The copy constructor calls itself for each child, so the two trees share no nodes.
        m_children.push_back(std::make_unique<CTemplateNode>(*child));
    }
}

CTemplateNode& CTemplateNode::AddChild(std::unique_ptr<CTemplateNode> child)
{
    m_children.push_back(std::move(child));
    return *m_children.back();
}

std::unique_ptr<CParsedTemplateNodeInstance>
CTemplateNode::CreateInstance(const Containers::IConstNamedAttributes& variables,
                              IParserElementHandler& handler) const
{
    if (m_marker)
    {
        return std::make_unique<CParsedTemplateContentNodeInstance>(handler, *this);
    }
    auto instance = std::make_unique<CParsedTemplateNodeInstance>(handler, *this);
    // Run returning true means the element was replayed to its end, so there is nothing left to
    // keep.
    if (instance->Run(variables))
    {
        return nullptr;
    }
    return instance;
}

bool CTemplateNode::Serialize(Serialization::IWriteDataStream& stream) const
{
    Serialization::CNamedAttributesSerializer attributes(&m_attributes);
    bool result = stream.WriteString("name", m_tag.c_str());
    // The write stands before "&& result" so that it still happens after an earlier one failed.
    result = stream.WriteBool("contentNode", m_marker) && result;
    result = stream.WriteObject("attributes", attributes) && result;
    result = stream.WriteInt("childrenCount", static_cast<int>(m_children.size())) && result;
    for (std::size_t j = 0; j < m_children.size(); ++j)
    {
        const std::string name = "child" + std::to_string(j);
        stream.WriteObject(name.c_str(), CNodeWriter(*m_children[j]));
    }
    return result;
}

bool CTemplateNode::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* tag = nullptr;
    bool marker = false;
    int count = 0;
    Serialization::CNamedAttributesDeSerializer attributes(&m_attributes);
    if (!stream.ReadString("name", tag))
    {
        return false;
    }
    m_tag = tag != nullptr ? tag : "";
    delete[] tag;
    // The outermost node is read at depth 0, so 512 nested levels are accepted and a node at level
    // 513 is refused.
    if (!stream.ReadBool("contentNode", marker) || !stream.ReadObject("attributes", attributes) ||
        !stream.ReadInt("childrenCount", count) || readDepth >= kMaxStoredDepth)
    {
        return false;
    }
    m_marker = marker;
    // Every path from here must reach the decrement below, which is why a failed child leaves the
    // loop with break and not with a return. A missed decrement would shrink the depth allowed to
    // later reads on this thread.
    ++readDepth;
    bool result = true;
    for (int j = 0; j < count; ++j)
    {
        auto child = std::make_unique<CTemplateNode>();
        CNodeReader reader(*child);
        const std::string name = "child" + std::to_string(j);
        if (stream.ReadObject(name.c_str(), reader))
        {
            m_children.push_back(std::move(child));
        }
        else
        {
            result = false;
            // A stored count far beyond the children present ends the read.
            break;
        }
    }
    --readDepth;
    return result;
}

CTemplateRootNode::CTemplateRootNode(const char* id, const Containers::IConstNamedAttributes* defaults)
    : CTemplateNode(id, defaults, false)
{
    // The id is already kept as the tag; left here, it would count as a parameter default.
    m_attributes.RemoveAttribute("id");
}

CTemplateRootNode::CTemplateRootNode(const CTemplateRootNode& other)
    : Serialization::ISerialize(), Serialization::IDeSerialize(), Serialization::ISerializable(),
      CTemplateNode(other), IParsedTemplate()
{
}

IParsedTemplateInstance* CTemplateRootNode::Instantiate(const Containers::IConstNamedAttributes& parameters,
                                                        IParserElementHandler& handler)
{
    // The caller receives ownership of the new instance.
    return new CParsedTemplateRootNodeInstance(handler, *this, parameters);
}
} // namespace Orvik::AppEngine
