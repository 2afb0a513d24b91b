/*
 * Gives a collection item its own model, set up from the parent's services and settings, and takes
 * that model's objects out of the parent on disconnection.
 */
#include "skin/model/CSkinModelCollectionItem.h"

#include "skin/model/ModelObjectExposure.h"

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

namespace Orvik::AppEngine
{
CSkinModelCollectionItem::CSkinModelCollectionItem(const char* name, ISkinModel& parent)
    : m_parent(parent),
      m_model(parent.GetTimerProvider(), parent.GetThreadInvoker(), parent.GetPropertyValueFactory(), nullptr)
{
    m_model.SetCustomPropertyInitFactory(parent.GetCustomPropertyInitFactory());
    m_model.SetAllowedFolders(parent.GetAllowedFolders());
    m_model.SetUserInterfaceAllowed(parent.IsUserInterfaceAllowed());
    m_model.SetActionLog(parent.GetActionLog());
    m_model.SetName(name);
}

Runtime::IDynamicObject* CSkinModelCollectionItem::FindObject(const char* identifier)
{
    const std::string name = m_model.GetName();
    // An item named "row1" asked for "value" looks up "row1.value"; an item without a name looks
    // up the bare identifier.
    const std::string full = name.empty() ? std::string(identifier) : name + "." + identifier;
    return m_model.GetObjectsDictionary()->Find(full.c_str());
}

void CSkinModelCollectionItem::Disconnect()
{
    // Goes first because it works from the item model, which Clear then undoes.
    WithdrawModelObjects(m_parent, m_model);
    m_model.Clear();
}
} // namespace Orvik::AppEngine
