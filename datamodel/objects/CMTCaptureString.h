#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CStringInfo.h"

#include "system/CMTEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The string capture shared between threads. A reader on another thread
// than the writer's holds the capture's lock while it uses the text.
class CMTCaptureString : public TCaptureObject<IConstStringInfo, CStringInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureString(Core::ILock* lock = nullptr);

protected:
    void ApplyValue(const char* text) override;
    // Stores a copy and fires the value-changed event.
    virtual void StoreText(const char* text);
};
} // namespace Orvik::DataModel::Objects
