/*
 * Replays a recorded template into an element handler, in steps. Run sends an element's start, its
 * children and its end; a false result means that a child is waiting, and the next call goes on
 * from there. Each instance keeps its own place in m_current and m_next, so a call passes down the
 * chain of waiting children to the innermost one. The root merges the parameters and hands them to
 * its children.
 */
#include "skin/parser/CParsedTemplateNodeInstance.h"

#include "foundation/containers/IConstValueIterator.h"
#include "skin/parser/CTemplateNode.h"
#include "skin/parser/IParserElementHandler.h"
#include "skin/parser/VariableSubstitution.h"

#include <string>

namespace Orvik::AppEngine
{
CParsedTemplateNodeInstance::CParsedTemplateNodeInstance(IParserElementHandler& handler,
                                                         const CTemplateNode& node)
    : m_handler(handler), m_node(node)
{
}

CParsedTemplateNodeInstance::~CParsedTemplateNodeInstance() = default;

bool CParsedTemplateNodeInstance::Run(const Containers::IConstNamedAttributes& variables)
{
    // The start is sent on the first call only; a resumed call must not repeat it, and its
    // variables no longer affect this element's attributes.
    if (!m_started)
    {
        m_started = true;
        Containers::CNamedAttributes attributes;
        CSubstitutionBudget* budget = m_handler.GetSubstitutionBudget();
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            m_node.GetAttributes().GetNames());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
            m_node.GetAttributes().GetValues());
        std::string value;
        for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
        {
            // A null value is passed on as it is, since a std::string cannot be assigned from
            // null.
            if (values->GetValue() == nullptr)
            {
                attributes.SetAttribute(names->GetValue(), nullptr);
                continue;
            }
            value = values->GetValue();
            SubstituteVariables(variables, value, '$', budget);
            attributes.SetAttribute(names->GetValue(), value.c_str());
        }
        m_handler.OnStartElement(m_node.GetTag().c_str(), attributes);
    }
    if (!RunChildren(variables))
    {
        return false;
    }
    // Reached once the children are done. A further call to Run would send the end again, so the
    // caller has to stop at true.
    m_handler.OnEndElement(m_node.GetTag().c_str());
    return true;
}

bool CParsedTemplateNodeInstance::RunChildren(const Containers::IConstNamedAttributes& variables)
{
    // With children a, marker and b, the first call replays a and stops at the marker with m_next
    // at 2; the second finishes the marker here, and the loop goes on with b.
    if (m_current != nullptr && m_current->Run(variables))
    {
        m_current.reset();
    }
    const auto& children = m_node.GetChildren();
    while (m_current == nullptr && m_next < children.size())
    {
        // A null instance means that the child leaves nothing waiting, so the loop moves on to the
        // next one.
        m_current = children[m_next++]->CreateInstance(variables, m_handler);
    }
    return m_current == nullptr;
}

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(
    IParserElementHandler& handler, CTemplateRootNode& root,
    const Containers::IConstNamedAttributes& parameters)
    : CParsedTemplateNodeInstance(handler, root), m_root(root), m_parameters(&root.GetAttributes())
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(parameters.GetNames());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(parameters.GetValues());
    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
    {
        // The template's own attributes were copied in first as defaults, so a parameter of the
        // same name replaces its default.
        m_parameters.SetAttribute(names->GetValue(), values->GetValue());
    }
    // Counted last: if an earlier step throws, the destructor does not run, and the count stays
    // balanced.
    m_root.AddInstance();
}

CParsedTemplateRootNodeInstance::~CParsedTemplateRootNodeInstance()
{
    m_root.RemoveInstance();
}

bool CParsedTemplateRootNodeInstance::Run()
{
    // The root's own tag is not sent to the handler; its children alone make up the output.
    return RunChildren(m_parameters);
}

bool CParsedTemplateRootNodeInstance::Run(const Containers::IConstNamedAttributes&)
{
    // The variables passed in are ignored, so a call through the base class also uses the merged
    // parameters.
    return Run();
}

void CParsedTemplateRootNodeInstance::SubstituteVariables(const char* text, std::string& result) const
{
    result = text != nullptr ? text : "";
    // The namespace is needed because the member function of the same name hides the free one.
    AppEngine::SubstituteVariables(m_parameters, result, '$', m_handler.GetSubstitutionBudget());
}

IParsedTemplate* CParsedTemplateRootNodeInstance::GetTemplate() const
{
    return &m_root;
}
} // namespace Orvik::AppEngine
