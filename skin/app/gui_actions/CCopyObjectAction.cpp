/*
 * Binds a data provider to the object named by the attributes when the model connects, and asks it
 * for data on each run. Until Connect has found the object, and again after Disconnect, Execute
 * does nothing.
 */
#include "skin/app/gui_actions/CCopyObjectAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/CStagedClipboard.h"
#include "skin/app/gui_actions/ConnectLookup.h"

#include "skin/parser/skinmodel/ObjectKindWords.h"
#include "system/CClipboard.h"

namespace Orvik::AppEngine::GUIActions
{
CCopyObjectAction::CCopyObjectAction(const Containers::IConstNamedAttributes& attributes)
    : m_objectId(AttributeText(attributes, "object_id")),
      m_applicativeType(AttributeText(attributes, "applicative_type")),
      m_context(AttributeText(attributes, "copy_context"))
{
}

bool CCopyObjectAction::Connect(IAppModelConnect& model)
{
    Runtime::IDynamicObject* object =
        LookUp<Runtime::IDynamicObject>(model, m_objectId, GetMessageLog(), ObjectKindWords::kObject);
    // A failed lookup also clears the provider of an earlier Connect, so no stale one is left to
    // run.
    m_provider.reset(object != nullptr
                         ? new CObjectDataProvider(*object, m_context.c_str(), m_applicativeType.c_str())
                         : nullptr);
    return object != nullptr;
}

void CCopyObjectAction::Execute()
{
    if (m_provider == nullptr)
        return;
    CStagedClipboard staged;
    // The provider fills only the staged clipboard; the system clipboard is not asked for until it
    // has succeeded.
    if (m_provider->ProvideData(&staged, nullptr))
        staged.ReplaceContentOf(System::CClipboard::GetInstance());
}
} // namespace Orvik::AppEngine::GUIActions
