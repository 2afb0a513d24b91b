#pragma once

#include "graphics/CDIBBitmap.h"
#include "graphics/CSharedBitmapResource.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets::Testing
{
// A new opaque picture of one colour (0xAARRGGBB), owned by the caller.
inline Graphics::CSharedBitmapResource* SolidPicture(int width, int height, std::uint32_t color)
{
    auto* const bitmap = new Graphics::CDIBBitmap(Core::C2DSize(width, height), 32);
    auto* const words = static_cast<std::uint32_t*>(bitmap->GetBits());
    for (int i = 0; i < width * height; ++i)
        words[i] = color;
    return new Graphics::CSharedBitmapResource(bitmap, 1.0, false, nullptr, "solid");
}
} // namespace Orvik::DataModel::GUIWidgets::Testing
