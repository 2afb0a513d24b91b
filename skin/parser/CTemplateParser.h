#pragma once

#include "skin/parser/CTemplateNode.h"
#include "skin/parser/IParsedTemplatesMap.h"
#include "skin/parser/TextHash.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
// Records elements into templates: the TEMPLATE directive's recorder, the
// REPEAT body's and an element's recorded content.
class CTemplateParser
{
public:
    // Templates by id, each an owned root node.
    class CTemplatesMap : public IParsedTemplatesMap
    {
    public:
        CTemplatesMap();
        IParsedTemplate* Find(const char* id) const override;
        IParsedTemplate* Take(const char* id) override;
        // Stores the template unless the id is taken; false then (the template
        // is deleted).
        bool Insert(std::unique_ptr<CTemplateRootNode> root);
        void Clear() { m_templates.clear(); }
        void CopyFrom(const CTemplatesMap& other);

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    private:
        std::unordered_map<std::string, std::unique_ptr<CTemplateRootNode>, TextHash, TextEqual> m_templates;
    };

    // ownTag: the element whose nesting the recording counts ("TEMPLATE",
    // "REPEAT" or ""); innerContentTag: the marker's tag, or "".
    CTemplateParser(Core::IMessageLog* log, const char* ownTag, const char* innerContentTag);
    virtual ~CTemplateParser() = default;

    virtual bool StartTemplate(const Containers::IConstNamedAttributes& attributes);
    virtual bool EndTemplate();
    virtual void StartElement(const char* tag, const Containers::IConstNamedAttributes& attributes);
    virtual void EndElement(const char* tag);
    virtual bool CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);

    // Deletes every template and forgets the recording under way.
    void Clear();
    // Forgets the recording under way; the templates stay.
    void AbandonRecording();
    // Clear, then deep copies of the other's templates.
    void CopyTemplates(const CTemplateParser& other);

    CTemplatesMap& GetTemplates() { return m_templates; }
    const CTemplatesMap& GetTemplates() const { return m_templates; }
    std::size_t GetOpenNodeCount() const { return m_openNodes.size(); }
    int GetNesting() const { return m_nesting; }

private:
    CTemplatesMap m_templates;
    Core::IMessageLog* m_log;
    std::vector<CTemplateNode*> m_openNodes;
    std::string m_ownTag;
    std::string m_innerContentTag;
    bool m_innerContentUsed = false;
    int m_nesting = 0;
};
} // namespace Orvik::AppEngine
