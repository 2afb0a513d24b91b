#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/objects/IConstCustomPropertyInfo.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
// The description of a custom property: the common part and a default value,
// an empty value unless copied from another description.
class CCustomPropertyInfo : public CObjectInfo, public virtual IConstCustomPropertyInfo
{
public:
    explicit CCustomPropertyInfo(const char* name = nullptr, const char* description = nullptr,
                                 const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    explicit CCustomPropertyInfo(const IConstCustomPropertyInfo& other);
    CCustomPropertyInfo(const CCustomPropertyInfo& other);
    CCustomPropertyInfo& operator=(const CCustomPropertyInfo& other);
    ~CCustomPropertyInfo() override;

    const IDynamicPropertyValue& GetDefaultValue() const override { return *m_default; }

    // Name, description, metadata and a clone of the default value, with one
    // notification.
    void CopyFrom(const IConstCustomPropertyInfo& other);

private:
    std::unique_ptr<IDynamicPropertyValue> m_default;
};
} // namespace Orvik::DataModel::Objects
