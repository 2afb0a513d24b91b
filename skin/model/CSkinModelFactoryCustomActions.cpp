/*
 * Creates custom actions through the factory stored in a map entry, once as a trial and once for
 * real. The trial connects a temporary action to a recording model, so that the ids it asks for
 * can be noted, and then drops it. The real run wraps the action, registers the wrapper and queues
 * the command that connects it. Both work on the model factory named in the entry, not on members
 * of their own.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CCustomActionConnect.h"
#include "skin/model/CCustomActionWrapper.h"
#include "skin/model/CPreProAppModel.h"
#include "skin/model/ICustomAction.h"

#include "foundation/core/IMessageLog.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
bool CSkinModelFactory::PreParseCustomAction(const CCustomActionFactoryMap::Entry& entry,
                                             const Containers::IConstNamedAttributes& attributes)
{
    CSkinModelFactory* context = entry.modelFactory;
    if (context == nullptr || entry.factory.Get() == nullptr)
    {
        return false;
    }
    std::unique_ptr<ICustomAction> action(entry.factory->CreateAction(attributes));
    if (action == nullptr)
    {
        return false;
    }
    CPreProAppModel recorder(*context->m_referencedIds, *context->m_model);
    // The log is detached so that the trial connection reports nothing, and is restored before the
    // action is destroyed.
    Core::IMessageLog* previous = action->SetMessageLog(nullptr);
    action->Connect(recorder);
    action->Disconnect();
    action->SetMessageLog(previous);
    return true;
}

bool CSkinModelFactory::CreateCustomAction(const CCustomActionFactoryMap::Entry& entry, const char* type,
                                           const Containers::IConstNamedAttributes& attributes)
{
    CSkinModelFactory* context = entry.modelFactory;
    if (context == nullptr || entry.factory.Get() == nullptr)
    {
        return false;
    }
    ICustomAction* action = entry.factory->CreateAction(attributes);
    if (action == nullptr)
    {
        return false;
    }
    auto wrapper = std::make_unique<CCustomActionWrapper>(action);
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0')
    {
        context->Log(Core::IMessageLog::ErrorLevel, std::string("Cannot create action of type ") +
                                                        (type != nullptr ? type : "") +
                                                        ": id field is empty.");
        return false;
    }
    if (!context->m_referencedIds->IsExposed(id))
    {
        return true;
    }
    // Checked before anything is queued or registered, so a name already in use leaves no trace in
    // the model.
    if (context->IsTaken(id))
    {
        return false;
    }
    // Queued after the last early return, because the command is given the bare action while the
    // wrapper would still be destroyed on those returns.
    context->AddLinkCommand(new CCustomActionConnect(*context, *action));
    bool result = context->ReadObjectInfo(wrapper->GetActionInfo(), attributes, nullptr);
    result = context->SetupEnabledAttribute(*wrapper, attributes, nullptr) && result;
    // The model takes over the wrapper here, so it must not be used afterwards. The call comes
    // before && result, so it runs even if an attribute was bad.
    result = context->m_model->RegisterWrapper(
                 id, static_cast<DataModel::Objects::IConstActionWrapper*>(wrapper.release()),
                 context->m_referencedIds, 1) &&
             result;
    context->RegisterPersistentAndExposed(id, attributes);
    return result;
}
} // namespace Orvik::AppEngine
