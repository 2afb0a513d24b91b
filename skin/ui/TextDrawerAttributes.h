#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Graphics
{
class CTextDrawer;
}

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;

// The element's font, colours, case, fitting and layout on a text drawer,
// with its font and colours published under the element's "id"; false when
// a publication failed. Automatic sizing is left off.
bool ApplyTextDrawerAttributes(CSkinUIElementsHandler& handler, Graphics::CTextDrawer& drawer,
                               const Containers::IConstNamedAttributes& attributes);

// Which of "width" and "height" the element gives.
struct CGivenSize
{
    bool width = false;
    bool height = false;
};

// Sizes the drawer to the given width and height and makes it follow its
// text in each direction that is not given (without word break when the
// width is not given).
CGivenSize ApplyTextDrawerSize(CSkinUIElementsHandler& handler, Graphics::CTextDrawer& drawer,
                               const Containers::IConstNamedAttributes& attributes);
} // namespace Orvik::AppEngine
