#pragma once

#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
class ISelfPluginFactory;

// The metadata of a "self_plugin" custom property: the description's own
// metadata (shared, may be null), with the self-plug-in factory answered
// first under ISelfPluginFactory::kMetadataName. Every object made for that
// name is a new reference on the factory, which DestroyObject releases.
class CSelfPluginMetadata : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    CSelfPluginMetadata(ISelfPluginFactory& factory, const Runtime::IClonableNamedObjectsFactory* inner);
    CSelfPluginMetadata(const CSelfPluginMetadata&) = delete;
    CSelfPluginMetadata& operator=(const CSelfPluginMetadata&) = delete;
    ~CSelfPluginMetadata() override;

    void* Create(const char* name, const char* interfaceId, void* context) const override;
    bool CanCreate(const char* name, const char* interfaceId) const override;
    bool DestroyObject(void* object, const char* interfaceId) const override;
    Containers::IConstValueIterator<const char*>* GetNames() const override;
    IClonableNamedObjectsFactory* Clone() const override;

private:
    CSelfPluginMetadata(ISelfPluginFactory& factory,
                        std::unique_ptr<const Runtime::IClonableNamedObjectsFactory> owned);

    ISelfPluginFactory& m_factory;
    std::unique_ptr<const Runtime::IClonableNamedObjectsFactory> m_owned;
    const Runtime::IClonableNamedObjectsFactory* m_inner;
};
} // namespace Orvik::Audio::Plugin
