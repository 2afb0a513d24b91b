/*
 * Ties an item's own skin data to the enclosing skin: construction sets the parent, name and
 * allowed folders and registers the capture, and Disconnect undoes the ties.
 */
#include "skin/ui/CSkinUICollectionItem.h"

#include "skin/model/ModelObjectExposure.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include <string>

namespace Orvik::AppEngine
{
CSkinUICollectionItem::CSkinUICollectionItem(const char* name, ISkinUI& parent)
    : m_parent(parent),
      m_data(parent.GetModel().GetTimerProvider(), parent.GetModel().GetThreadInvoker(), &m_log)
{
    m_data.SetParent(&parent);
    m_data.GetSkinModel().SetName(name);
    m_data.GetSkinModel().SetAllowedFolders(parent.GetModel().GetAllowedFolders());
    parent.AddCapture(m_data);
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    // Covers an item deleted without Disconnect; the parent must not keep a capture that dies with
    // m_data.
    m_parent.RemoveCapture(m_data);
}

Runtime::IDynamicObject* CSkinUICollectionItem::FindObject(const char* identifier)
{
    const std::string name = m_data.GetSkinModel().GetName();
    // Name "item3" and identifier "gain" give "item3.gain"; an empty name gives "gain". The
    // identifier must not be null.
    const std::string full = name.empty() ? std::string(identifier) : name + "." + identifier;
    return m_data.GetSkinModel().GetObjectsDictionary()->Find(full.c_str());
}

void CSkinUICollectionItem::Disconnect()
{
    // The enclosing skin's gesture bracket must not stay open for a gesture
    // that ends with the item.
    while (m_data.IsCaptured())
        m_data.EndCapture();
    // Comes after the loop, so the parent still has the capture registered while the open gestures
    // end.
    m_parent.RemoveCapture(m_data);
    WithdrawModelObjects(m_parent.GetModel(), m_data.GetSkinModel());
    m_data.Disconnect();
}
} // namespace Orvik::AppEngine
