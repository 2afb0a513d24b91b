#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CStringInfo.h"

#include "foundation/core/CEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The string capture of single-thread owners. Its texts are its own copies;
// null is a value different from "".
class CCaptureString : public TCaptureObject<IConstStringInfo, CStringInfo, Core::CEventProvider>
{
public:
    // Null starts as "".
    explicit CCaptureString(const char* text = nullptr);

protected:
    void ApplyValue(const char* text) override;
    // Puts a new text into the holder without notifying.
    virtual void StoreText(const char* text);
};
} // namespace Orvik::DataModel::Objects
