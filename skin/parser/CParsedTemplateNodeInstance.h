#pragma once

#include "foundation/containers/CNamedAttributes.h"
#include "skin/parser/IParsedTemplate.h"

#include <cstddef>
#include <memory>

namespace Orvik::AppEngine
{
class CTemplateNode;
class CTemplateRootNode;

// The replay of one recorded element: its start, its children, its end. It
// can wait inside a child that stopped at an inner-content marker.
class CParsedTemplateNodeInstance
{
public:
    CParsedTemplateNodeInstance(IParserElementHandler& handler, const CTemplateNode& node);
    virtual ~CParsedTemplateNodeInstance();
    CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
    CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;

    // True when the element has been replayed to its end.
    virtual bool Run(const Containers::IConstNamedAttributes& variables);

protected:
    // Goes on with the waiting child, then replays the remaining children;
    // true when none is waiting.
    bool RunChildren(const Containers::IConstNamedAttributes& variables);

    IParserElementHandler& m_handler;
    const CTemplateNode& m_node;

private:
    std::size_t m_next = 0;
    std::unique_ptr<CParsedTemplateNodeInstance> m_current;
    bool m_started = false;
};

// The inner-content marker: the replay waits here for the use's children.
class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance
{
public:
    using CParsedTemplateNodeInstance::CParsedTemplateNodeInstance;
    bool Run(const Containers::IConstNamedAttributes&) override { return true; }
};

// The replay of a whole template with its parameters. It counts as a live
// instance of its template while it exists.
class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance, public IParsedTemplateInstance
{
public:
    CParsedTemplateRootNodeInstance(IParserElementHandler& handler, CTemplateRootNode& root,
                                    const Containers::IConstNamedAttributes& parameters);
    ~CParsedTemplateRootNodeInstance() override;

    bool Run() override;
    bool Run(const Containers::IConstNamedAttributes& variables) override;
    void SubstituteVariables(const char* text, std::string& result) const override;
    IParsedTemplate* GetTemplate() const override;

private:
    CTemplateRootNode& m_root;
    Containers::CNamedAttributes m_parameters;
};
} // namespace Orvik::AppEngine
