#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/TMultipleCaptureObjectLink.h"
#include "datamodel/objects/IConstStringInfo.h"

#include "foundation/core/CCharString.h"

namespace Orvik::DataModel::Objects
{
// Writes the sources' texts, joined by the separator (empty at first), into
// every target, the source that changed included. A null text adds nothing
// but its separators.
class CMultipleCaptureStringLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<const char*, IConstStringInfo>,
                                        TICaptureObject<const char*, IConstStringInfo>>
{
public:
    using Source = TIConstCaptureObject<const char*, IConstStringInfo>;
    using Target = TICaptureObject<const char*, IConstStringInfo>;

    // Null is the empty text.
    void SetSeparator(const char* separator);

protected:
    void Update(Source* origin) override;

private:
    Core::CCharString m_separator;
};
} // namespace Orvik::DataModel::Objects
