/*
 * Carries a sub-skin's source and model state between the live skin and a stored record. Reading
 * refills one shared record, so a reference from an earlier call shows the newer values too.
 * Writing picks a way to load by the kind of record and then notifies, except when it returns
 * early without a change.
 */
#include "skin/ui/CSubSkinPersistentWrapper.h"

#include "skin/ui/CGUISubSkinLightWidget.h"

#include "skin/parser/skinmodel/ISkinModel.h"

namespace Orvik::AppEngine
{
const DataModel::Objects::IDynamicPropertyValue& CSubSkinPersistentWrapper::GetValue() const
{
    m_data.SetSourceKind(m_skin.GetSourceKind());
    m_data.SetSource(m_skin.GetSource().c_str());
    // Without this, a skin with no loaded content would hand out the state left by the previous
    // call.
    m_data.GetState().Clear();
    if (m_skin.IsContentLoaded())
        m_skin.GetSkinUI().GetModel().StoreState(m_data.GetState(), nullptr, false);
    return m_data;
}

void CSubSkinPersistentWrapper::SetValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    const auto* stored = static_cast<const CSubSkinPersistentData*>(
        value.GetInterface(Runtime::TTypeIdentity<CSubSkinPersistentData>::Id));
    if (stored == nullptr)
    {
        // A value of another kind (the empty value of a model restored
        // without this entry) carries no source: only a default file
        // replaces the current content.
        if (m_skin.GetDefaultSource().empty())
            return;
        m_skin.SetSource(m_skin.GetDefaultSource().c_str(), CGUISubSkinLightWidget::kFile);
        m_skin.Load();
    }
    else if (stored->GetSourceKind() == CSubSkinPersistentData::kFile)
    {
        m_skin.SetSource(stored->GetSource().c_str(), CGUISubSkinLightWidget::kFile);
        m_skin.LoadWithState(&stored->GetState());
    }
    else if (m_skin.IsContentLoaded())
    {
        m_skin.GetSkinUI().GetModel().LoadState(stored->GetState());
    }
    else
    {
        // With nothing loaded yet, the state goes in with the load, which uses the source the skin
        // already has.
        m_skin.LoadWithState(&stored->GetState());
    }
    m_changed.Notify();
}
} // namespace Orvik::AppEngine
