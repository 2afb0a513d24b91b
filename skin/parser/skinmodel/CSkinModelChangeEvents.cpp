/*
 * Publishes companions of an object under its name plus a suffix: an entry for its value-changed
 * event and action entries that begin and end a capture. Each suffix is checked against the filter
 * as a full name, and a filtered one counts as success.
 */
#include "skin/parser/skinmodel/CSkinModel.h"

#include "datamodel/core/ICapture.h"
#include "datamodel/core/IValueChangedEventProvider.h"
#include "foundation/core/TCommand.h"
#include "skin/parser/skinmodel/CActionCompanion.h"
#include "skin/parser/skinmodel/CCompanionName.h"

namespace Orvik::AppEngine
{
bool CSkinModel::ExposeValueChangedEvent(const char* name, Core::IValueChangedEventProvider& object, Ids ids)
{
    return ExposeValueChangedEvent(name, &object.GetValueChangedEvent(), ids);
}

bool CSkinModel::ExposeValueChangedEvent(const char* name, Core::IEventProvider* changed, Ids ids)
{
    const CCompanionName fullName(name, ".value_changed");
    if (IsFiltered(ids, fullName.c_str()))
    {
        return true;
    }
    // m_objects receives the address of this element, so m_changeEntries must keep its elements in
    // place as it grows.
    TSingleViewEntry<Core::IEventProvider>& entry =
        m_changeEntries.emplace_back(changed, false, Runtime::TTypeIdentity<Core::IEventProvider>::Id);
    if (m_objects.Add(fullName.c_str(), &entry, false))
    {
        return true;
    }
    // The refused entry is still the last element, so popping it undoes the emplace_back above.
    m_changeEntries.pop_back();
    return false;
}

// The companion passes to Own once its entry is in; on refusal it is deleted here.
bool CSkinModel::RegisterActionCompanion(const char* fullName, Core::ICommand* command,
                                         const char* actionName, const char* description)
{
    auto* companion = new CActionCompanion(command, actionName, description, &m_objectBuilder);
    if (!AddLazyCompanionEntry(fullName, companion))
    {
        delete companion;
        return false;
    }
    Own(companion);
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
        return RegisterActionCompanion(fullName.c_str(), new Core::TCommand<Core::ICapture>(&capture, method),
                                       actionName, nullptr);
    };
    // Both results are taken before they are combined, so EndCapture is still published when
    // BeginCapture fails.
    const bool begin = expose(".BeginCapture", &Core::ICapture::BeginCapture, "Begin Capture");
    const bool end = expose(".EndCapture", &Core::ICapture::EndCapture, "End Capture");
    return begin && end;
}
} // namespace Orvik::AppEngine
