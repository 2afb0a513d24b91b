#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/objects/IStringInfo.h"

namespace Orvik::DataModel::Objects
{
// The description of a string: the common part and a default text.
class CStringInfo : public CObjectInfo, public virtual IStringInfo
{
public:
    explicit CStringInfo(const char* name = nullptr, const char* description = nullptr,
                         const char* defaultValue = nullptr,
                         const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    CStringInfo(const CStringInfo& other);
    CStringInfo& operator=(const CStringInfo& other);
    ~CStringInfo() override;

    using CObjectInfo::Copy;

    const char* GetDefaultValue() const override;
    void SetDefaultValue(const char* text) override;
    // The common part with metadata and the default text; one notification.
    void Copy(const IConstStringInfo& other) override;

private:
    char* m_default;
};
} // namespace Orvik::DataModel::Objects
