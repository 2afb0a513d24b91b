#pragma once

#include "skin/ui/CSubSkinPersistentData.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/core/CCapture.h"
#include "datamodel/objects/CCustomPropertyInfo.h"
#include "foundation/core/CEventProvider.h"

namespace Orvik::AppEngine
{
class CGUISubSkinLightWidget;

// "<id>.persistent_data": where a sub-skin's content came from and the state
// of its model, among the enclosing skin's persistent objects. A stored value
// never supplies skin text: a record of SKML text only gives its state to the
// current content, and a file record loads its file only from where the skin
// may read.
class CSubSkinPersistentWrapper : public virtual DataModel::ICaptureCustomProperty, public Core::CCapture
{
public:
    explicit CSubSkinPersistentWrapper(CGUISubSkinLightWidget& skin) : m_skin(skin) {}
    CSubSkinPersistentWrapper(const CSubSkinPersistentWrapper&) = delete;
    CSubSkinPersistentWrapper& operator=(const CSubSkinPersistentWrapper&) = delete;

    const DataModel::Objects::IDynamicPropertyValue& GetValue() const override;
    void SetValue(const DataModel::Objects::IDynamicPropertyValue& value) override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    const DataModel::Objects::IConstCustomPropertyInfo& GetInfo() const override { return m_info; }
    // The value has no text form.
    char* GetValueAsText() const override { return nullptr; }
    void SetValueFromText(const char*) override {}

private:
    CGUISubSkinLightWidget& m_skin;
    mutable CSubSkinPersistentData m_data;
    DataModel::Objects::CCustomPropertyInfo m_info;
    Core::CEventProvider m_changed;
};
} // namespace Orvik::AppEngine
