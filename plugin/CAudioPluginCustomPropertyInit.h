#pragma once

#include "datamodel/objects/ICustomPropertyCallbackFactory.h"

namespace Orvik::Audio::Plugin
{
class CAudioPluginInternalsBase;

// Prepares every new value of one custom property for the plug-in's running
// setup: a value that offers IAudioInit is given the current sample rate,
// block size and channel and bus counts.
class CAudioPluginCustomPropertyInit : public virtual DataModel::Objects::ICustomPropertyCallback
{
public:
    explicit CAudioPluginCustomPropertyInit(const CAudioPluginInternalsBase& internals)
        : m_internals(internals)
    {
    }

    void Connect(const DataModel::Objects::IConstCustomPropertyInfo* info) override { m_info = info; }
    // Nothing for a null value.
    void Execute(DataModel::Objects::IDynamicPropertyValue* value) override;

private:
    const CAudioPluginInternalsBase& m_internals;
    const DataModel::Objects::IConstCustomPropertyInfo* m_info = nullptr;
};

// Makes the initialisers of the plug-in's custom properties (those of the
// filter's inputs and those the plug-in model creates).
class CAudioCustomPropInitFactory : public virtual DataModel::Objects::ICustomPropertyCallbackFactory
{
public:
    explicit CAudioCustomPropInitFactory(const CAudioPluginInternalsBase& internals) : m_internals(internals)
    {
    }

    DataModel::Objects::ICustomPropertyCallback*
    CreateSetHandler(const DataModel::Objects::IDynamicPropertyValue&) override
    {
        return new CAudioPluginCustomPropertyInit(m_internals);
    }

private:
    const CAudioPluginInternalsBase& m_internals;
};
} // namespace Orvik::Audio::Plugin
