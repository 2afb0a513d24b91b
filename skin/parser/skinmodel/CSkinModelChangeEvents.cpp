#include "skin/parser/skinmodel/CSkinModel.h"

#include "datamodel/core/ICapture.h"
#include "datamodel/core/IValueChangedEventProvider.h"
#include "datamodel/objects/CAction.h"
#include "foundation/core/TCommand.h"
#include "foundation/runtime/CDynamicObject.h"
#include "skin/parser/skinmodel/CCompanionName.h"

namespace Orvik::AppEngine
{
bool CSkinModel::ExposeValueChangedEvent(const char* name, Core::IValueChangedEventProvider& object, Ids ids)
{
    const CCompanionName fullName(name, ".value_changed");
    if (IsFiltered(ids, fullName.c_str()))
    {
        return true;
    }
    return RegisterEventProvider(fullName.c_str(), &object.GetValueChangedEvent(), ids, false);
}

bool CSkinModel::RegisterActionCompanion(const char* fullName, DataModel::Objects::CAction* action)
{
    if (!AddEntry(fullName, m_objectBuilder.CreateDynamicObject(
                                static_cast<DataModel::Objects::IConstAction*>(action), false)))
    {
        delete action;
        return false;
    }
    Own(action);
    return true;
}

bool CSkinModel::ExposeCaptureActions(const char* name, Core::ICapture& capture, Ids ids)
{
    const auto expose = [&](const char* suffix, void (Core::ICapture::*method)(), const char* actionName)
    {
        const CCompanionName fullName(name, suffix);
        if (IsFiltered(ids, fullName.c_str()))
        {
            return true;
        }
        auto* action =
            new DataModel::Objects::CAction(new Core::TCommand<Core::ICapture>(&capture, method), true);
        action->GetActionInfo().SetName(actionName);
        return RegisterActionCompanion(fullName.c_str(), action);
    };
    const bool begin = expose(".BeginCapture", &Core::ICapture::BeginCapture, "Begin Capture");
    const bool end = expose(".EndCapture", &Core::ICapture::EndCapture, "End Capture");
    return begin && end;
}
} // namespace Orvik::AppEngine
