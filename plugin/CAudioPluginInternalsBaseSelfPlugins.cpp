// The values of the "self_plugin" custom properties: views of the running
// plug-in itself, made by the internals' self-plug-in factory.
#include "plugin/CAudioPluginInternalsBase.h"

#include "plugin/CSelfPluginFactory.h"
#include "plugin/CSelfPluginMetadata.h"
#include "plugin/IMetadataConnect.h"
#include "plugin/IPresetsManager.h"

#include "datamodel/serialization/MetaDataFlags.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/serialization/ISerializable.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
// A property whose metadata lacks the parameter reads as 0.0 and is an ordinary one; any nonzero
// value marks it.
bool CAudioPluginInternalsBase::IsSelfPluginProperty(const DataModel::Objects::IConstCustomPropertyInfo& info)
{
    return DataModel::ReadMetaDataParam(info.GetMetaData(), "self_plugin", 0.0) != 0.0;
}

void CAudioPluginInternalsBase::WrapSelfPluginMetadata()
{
    for (int i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = m_inputCustomProperties[i];
        if (!IsSelfPluginProperty(property.GetInfo()))
        {
            continue;
        }
        // Made at the first marked property and shared by the later ones. A plug-in without such a
        // property has no factory, and the two methods below then do nothing.
        if (m_selfPlugins == nullptr)
        {
            // Each dynamic_cast gives null when the running class lacks that interface, and the
            // factory is handed that null.
            m_selfPlugins =
                new CSelfPluginFactory(*this, dynamic_cast<Serialization::ISerializable*>(this),
                                       dynamic_cast<IPresetsManager*>(this), GetProductInfo().GetName());
        }
        // Every value of the property, fresh ones included, finds the
        // factory in the property's metadata.
        property.AttachMetaData(new CSelfPluginMetadata(*m_selfPlugins, property.GetInfo().GetMetaData()),
                                true);
    }
}

// Needs WrapSelfPluginMetadata to have run first, since the factory it makes is what lets this
// loop start.
void CAudioPluginInternalsBase::BindSelfPlugins()
{
    using DataModel::Objects::IDynamicPropertyValue;
    for (int i = 0; i < m_inputCustomProperties.GetCount() && m_selfPlugins != nullptr; ++i)
    {
        auto& property = m_inputCustomProperties[i];
        if (!IsSelfPluginProperty(property.GetInfo()))
        {
            continue;
        }
        // The smart pointer owns the new value until it is adopted, so leaving the iteration early
        // deletes it.
        std::unique_ptr<IDynamicPropertyValue> value(
            static_cast<IDynamicPropertyValue*>(Runtime::CreateRegisteredObject(
                ISelfPluginValue::kValueClassId, Runtime::TTypeIdentity<IDynamicPropertyValue>::Id)));
        auto* const self = value != nullptr ? static_cast<ISelfPluginValue*>(value->GetInterface(
                                                  Runtime::TTypeIdentity<ISelfPluginValue>::Id))
                                            : nullptr;
        if (self == nullptr)
        {
            continue;
        }
        // This interface is optional: a value without it is still attached and adopted.
        if (auto* const connect = static_cast<IMetadataConnect*>(
                value->GetInterface(Runtime::TTypeIdentity<IMetadataConnect>::Id)))
        {
            connect->ConnectMetadata(property.GetInfo().GetMetaData());
        }
        self->AttachSelfPlugin(*m_selfPlugins);
        property.Adopt(value.release());
    }
}

// Cut comes before Release because the pointer may not be used once this reference is given up.
// Nulling it makes a second call harmless and stops BindSelfPlugins from running its loop.
void CAudioPluginInternalsBase::CutSelfPlugins()
{
    if (m_selfPlugins != nullptr)
    {
        m_selfPlugins->Cut();
        m_selfPlugins->Release();
        m_selfPlugins = nullptr;
    }
}
} // namespace Orvik::Audio::Plugin
