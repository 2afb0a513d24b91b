#pragma once

#include "dsp/IConstFilterProductInfo.h"

#include "datamodel/CObjectInfo.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"

namespace Orvik::Audio::DSP
{
// The product description of a filter class. The setters store and notify
// only when the value changes.
class CFilterProductInfo : public DataModel::CObjectInfo, public virtual IConstFilterProductInfo
{
public:
    CFilterProductInfo(const char* vendor = nullptr, const char* name = nullptr,
                       const char* version = nullptr, const char* copyright = nullptr,
                       const char* description = nullptr, int category = 13, const char* shortName = nullptr);
    explicit CFilterProductInfo(const IConstFilterProductInfo& other);
    CFilterProductInfo(const CFilterProductInfo& other);
    CFilterProductInfo& operator=(const CFilterProductInfo&) = delete;

    const char* GetVendor() const override { return m_vendor.GetCString(); }
    // The name when the short name is empty.
    const char* GetShortName() const override;
    const char* GetVersion() const override { return m_version.GetCString(); }
    const char* GetCopyright() const override { return m_copyright.GetCString(); }
    int GetCategory() const override { return m_category; }

    void SetVendor(const char* vendor);
    void SetVersion(const char* version);
    void SetCopyright(const char* copyright);
    void SetCategory(int category);
    // The object info, then copyright, vendor, short name, version and
    // category; each field that changes notifies once.
    void CopyFrom(const IConstFilterProductInfo& other);

    // Notified when a field changes through a setter or CopyFrom.
    Core::CEventProvider& GetProductChangedEvent() { return m_productChanged; }

private:
    // Stores text into field and notifies when it differs.
    void SetField(Core::CCharString& field, const char* text);

    Core::CDestroyGuard m_destroyGuard;
    Core::CCharString m_vendor;
    Core::CCharString m_shortName;
    Core::CCharString m_version;
    Core::CCharString m_copyright;
    int m_category;
    Core::CEventProvider m_productChanged;
};
} // namespace Orvik::Audio::DSP
