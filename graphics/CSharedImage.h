/*
 * An image that is shared by making another object on the same holder; the count is the holder's,
 * or 0 without one.
 */
#pragma once

#include "graphics/CImage.h"
#include "graphics/ISharedImage.h"

namespace Orvik::Graphics
{
class CSharedImage : public CImage, public virtual ISharedImage
{
public:
    using CImage::CImage;

    ISharedImage* Share() const override { return new CSharedImage(m_holder); }
    ISharedImage* Share() override { return new CSharedImage(m_holder); }
    int GetRefCount() const override { return m_holder != nullptr ? m_holder->GetRefCount() : 0; }
};
} // namespace Orvik::Graphics
