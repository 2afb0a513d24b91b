#pragma once

#include "skin/ui/IObjectTransferCreator.h"

namespace Orvik::AppEngine
{
// Makes the application's data providers, data receivers and file loaders
// for the skin UI's drags, drops and dropped files.
class CObjectTransferCreator : public IObjectTransferCreator
{
public:
    GUI::IClipboardDataProvider* CreateDataProvider(Runtime::IDynamicObject& object, const char* context,
                                                    const char* applicativeType) override;
    GUI::IClipboardDataReceiver* CreateDataReceiver(Runtime::IDynamicObject& object, const char* context,
                                                    const char* applicativeType,
                                                    DataModel::ICaptureParam* alive) override;
    IObjectFileLoader* CreateFileLoader(Runtime::IDynamicObject& object, const char* applicativeType,
                                        DataModel::ICaptureParam* alive) override;
};
} // namespace Orvik::AppEngine
