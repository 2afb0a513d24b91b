/*
 * Puts off making the action until the base class asks for it, holding the command itself until
 * then.
 */
#include "skin/parser/skinmodel/CActionCompanion.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/objects/CAction.h"
#include "foundation/core/ICommand.h"
#include "foundation/runtime/CDynamicObject.h"

namespace Orvik::AppEngine
{
CActionCompanion::CActionCompanion(Core::ICommand* command, const char* name, const char* description,
                                   const DataModel::CDynamicObjectBuilder* builder)
    : CLazyCompanion(builder), m_command(command), m_name(name), m_description(description)
{
}

CActionCompanion::~CActionCompanion() = default;

Runtime::CDynamicObject* CActionCompanion::Build() const
{
    // Releasing leaves m_command null, so a second run would build an action without its command;
    // GetObject calls Build only while it has no object.
    m_action = std::make_unique<DataModel::Objects::CAction>(m_command.release(), true);
    m_action->GetActionInfo().SetName(m_name);
    // Without a description the action info keeps the one it started with.
    if (m_description != nullptr)
    {
        m_action->GetActionInfo().SetDescription(m_description);
    }
    return GetBuilder().CreateDynamicObject(static_cast<DataModel::Objects::IConstAction*>(m_action.get()),
                                            false);
}
} // namespace Orvik::AppEngine
