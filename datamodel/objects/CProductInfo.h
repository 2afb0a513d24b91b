#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/objects/IConstProductInfo.h"

#include "foundation/core/CCharString.h"

namespace Orvik::DataModel::Objects
{
// The data model's product description, built once and then only read.
class CProductInfo : public CObjectInfo, public virtual IConstProductInfo
{
public:
    CProductInfo(const char* vendor, const char* name, const char* version, const char* copyright,
                 const char* description);
    // The short name is the other's GetShortName, so its name when it has
    // none.
    explicit CProductInfo(const IConstProductInfo& other);
    CProductInfo(const CProductInfo&) = delete;
    CProductInfo& operator=(const CProductInfo&) = delete;
    ~CProductInfo() override;

    const char* GetVendor() const override { return m_vendor.GetCString(); }
    const char* GetShortName() const override;
    const char* GetVersion() const override { return m_version; }
    const char* GetCopyright() const override { return m_copyright; }

    // Notify every time.
    void SetVersion(const char* version);
    void SetCopyright(const char* copyright);
    // Copies every field; the setters notify on their own, then once more.
    void CopyFrom(const IConstProductInfo& other);

private:
    Core::CCharString m_vendor;
    char* m_version;
    char* m_copyright;
    Core::CCharString m_shortName;
};
} // namespace Orvik::DataModel::Objects
