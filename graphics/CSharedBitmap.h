#pragma once

#include "graphics/CBitmap.h"
#include "graphics/ISharedBitmap.h"

namespace Orvik::Graphics
{
class CSharedBitmap : public CBitmap, public virtual ISharedBitmap
{
public:
    // Owns the bitmap.
    explicit CSharedBitmap(wl::HBITMAP bitmap);
    // Shares the holder and fires its change notifier.
    explicit CSharedBitmap(CSharedHandle* holder);

    ISharedBitmap* Share() const override;
    ISharedBitmap* Share() override;
    int GetRefCount() const override;
};
} // namespace Orvik::Graphics
