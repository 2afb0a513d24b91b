#pragma once

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/ISerializable.h"
#include "skin/parser/IParsedTemplate.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine
{
class CParsedTemplateNodeInstance;

// One recorded element: its tag, its attributes as written and its children
// in document order. A marker node stands where a template use's own
// children go.
class CTemplateNode : public virtual Serialization::ISerializable
{
public:
    CTemplateNode() = default;
    CTemplateNode(const char* tag, const Containers::IConstNamedAttributes* attributes, bool marker);
    // A copy of the whole subtree.
    CTemplateNode(const CTemplateNode& other);
    CTemplateNode& operator=(const CTemplateNode&) = delete;

    // A marker gives a waiting replay at once. An ordinary node replays its
    // element; null when that finished, else the replay waiting inside it.
    virtual std::unique_ptr<CParsedTemplateNodeInstance>
    CreateInstance(const Containers::IConstNamedAttributes& variables, IParserElementHandler& handler) const;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const std::string& GetTag() const { return m_tag; }
    const Containers::CNamedAttributes& GetAttributes() const { return m_attributes; }
    Containers::CNamedAttributes& GetAttributes() { return m_attributes; }
    const std::vector<std::unique_ptr<CTemplateNode>>& GetChildren() const { return m_children; }
    CTemplateNode& AddChild(std::unique_ptr<CTemplateNode> child);

protected:
    std::string m_tag;
    Containers::CNamedAttributes m_attributes;
    std::vector<std::unique_ptr<CTemplateNode>> m_children;
    bool m_marker = false;
};

// The root of one template: its tag is the template's id, its attributes the
// parameters' defaults, its children the content. It counts its live replays.
class CTemplateRootNode : public CTemplateNode, public IParsedTemplate
{
public:
    CTemplateRootNode() = default;
    CTemplateRootNode(const char* id, const Containers::IConstNamedAttributes* defaults);
    // A deep copy with no live replay.
    CTemplateRootNode(const CTemplateRootNode& other);

    IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& parameters,
                                         IParserElementHandler& handler) override;
    int GetInstanceCount() const override { return m_instanceCount; }

    void AddInstance() { ++m_instanceCount; }
    void RemoveInstance() { --m_instanceCount; }

private:
    int m_instanceCount = 0;
};
} // namespace Orvik::AppEngine
