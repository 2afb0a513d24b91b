/*
 * Exposes the base class's string binding through the connect and disconnect interfaces: both
 * calls end in SetString, null meaning no string, so this class keeps no state of its own.
 */
#pragma once

#include "skin/widgets/controls/CBaseStringViewer.h"

#include "foundation/core/IDisconnect.h"
#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// The string binding that the skin connects by identifier.
class CStringViewer : public CBaseStringViewer,
                      public virtual Core::TIConnect<IConstStringCapture>,
                      public virtual Core::IDisconnect
{
public:
    explicit CStringViewer(IConstStringCapture* string = nullptr) : CBaseStringViewer(string) {}

    void Connect(IConstStringCapture* string) override { SetString(string); }
    void Disconnect() override { SetString(nullptr); }
};
} // namespace Orvik::DataModel::Controls
