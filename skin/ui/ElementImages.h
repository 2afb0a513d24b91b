#pragma once

#include <vector>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Graphics
{
class ISharedImageResource;
}

namespace Orvik::DataModel::GUIWidgets
{
class CPushableImageWidgetGraphics;
}

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;

// One picture of an element with the mask that decides where the pointer
// hits it; the caller owns both, either may be null.
struct CElementImage
{
    Graphics::ISharedImageResource* image = nullptr;
    Graphics::ISharedImageResource* mouseMask = nullptr;
};

// Loads the picture named by the attribute parts ("image", "_disabled" …),
// falling back to the files of the shorter names, with its mask files and
// the element's "image_scaling" over the pixel scale. Nothing without a
// resources manager or a file.
CElementImage LoadElementImage(CSkinUIElementsHandler& handler,
                               const Containers::IConstNamedAttributes& attributes,
                               const std::vector<const char*>& parts);

// The normal picture and the "_disabled", "_hover", "_focus" and "_pushed"
// states of a pushable picture widget; a state without a file of its own
// takes the normal picture's file. The drawer then fits its pictures.
// Always true.
bool LoadPushableImageStates(CSkinUIElementsHandler& handler,
                             DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics,
                             const Containers::IConstNamedAttributes& attributes);
} // namespace Orvik::AppEngine
