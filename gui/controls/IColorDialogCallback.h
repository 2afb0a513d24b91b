#pragma once

#include "foundation/core/CColor.h"

namespace Orvik::GUI::Dialogs
{
// Told every colour a colour dialog shows the user, to preview it live.
class IColorDialogCallback
{
public:
    virtual void OnColorChanged(const Core::CColor& color) = 0;
    virtual ~IColorDialogCallback() = default;
};
} // namespace Orvik::GUI::Dialogs
