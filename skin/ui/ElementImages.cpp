/*
 * Loads the pictures of skin elements together with the masks that go with them. LoadElementImage
 * finds the file through the parser, decides which mask files to look for, and creates the image
 * and then its mouse mask from the same scale. LoadPushableImageStates calls it once per button
 * state and passes the results to the drawer. A picture that can't be loaded is no error: the
 * caller gets null pointers and the element carries on.
 */
#include "skin/ui/ElementImages.h"

#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "graphics/IGraphicResourcesManager.h"
#include "gui/IResourcesManager.h"
#include "skin/parser/CSkinParser.h"
#include "skin/widgets/CPushableImageWidgetGraphics.h"
#include "skin/widgets/PushableWidget.h"

#include <cstring>
#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Path = std::unique_ptr<char[]>;

// PNG and SVG pictures carry their own alpha, so no mask file is searched
// for them unless "ignore_mask_file" says "false" or "0".
bool CarriesAlpha(const Containers::IConstNamedAttributes& attributes, const char* path)
{
    if (attributes.Equals("ignore_mask_file", "false") || attributes.Equals("ignore_mask_file", "0"))
        return false;
    // The comparison is case-sensitive and takes the text from the last dot, so "a.b.png" matches,
    // while "a.PNG" does not and still has a mask file searched for it.
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && (std::strcmp(dot, ".png") == 0 || std::strcmp(dot, ".svg") == 0);
}
// A file the element names itself that lies outside the folders the skin
// may read is reported; the element goes on without it.
void WarnIfRefused(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                   const std::vector<const char*>& parts)
{
    // The parts join to the element's full attribute name: {"image", "_hover"} gives
    // "image_hover". Only this name is checked, not the shorter ones that the file search falls
    // back to.
    std::string name;
    for (const char* part : parts)
        name += part;
    CSkinParser& parser = handler.GetParser();
    const Path given(attributes.GetPathValue(name.c_str(), parser.GetCurrentDirectory()));
    // An attribute that is missing or empty names no file, so there is nothing to report, and a
    // file in a permitted folder is merely absent rather than refused.
    if (given == nullptr || given[0] == '\0' ||
        handler.GetHost().GetModel().GetAllowedFolders().MayRead(given.get()) ||
        handler.GetMessageLog() == nullptr)
        return;
    const std::string text = "'" + std::string(given.get()) + "': the skin may not read this file.";
    handler.GetMessageLog()->Log(Core::IMessageLog::WarningLevel, text.c_str(), 0);
}
} // namespace

CElementImage LoadElementImage(CSkinUIElementsHandler& handler,
                               const Containers::IConstNamedAttributes& attributes,
                               const std::vector<const char*>& parts)
{
    CElementImage loaded;
    GUI::IResourcesManager* resources = handler.GetResources();
    if (resources == nullptr)
        return loaded;
    CSkinParser& parser = handler.GetParser();
    const Path path(parser.FindFileAttribute(attributes, parts));
    if (path == nullptr || path[0] == '\0')
    {
        // No usable file was found. The cause may be a path the skin is barred from, and this is
        // the one place where that gets reported.
        WarnIfRefused(handler, attributes, parts);
        return loaded;
    }
    const bool ignoreMasks = attributes.IsTrue("ignore_mask_files");
    // The two factors multiply: a pixel scale of 1.5 with image_scaling 2 gives 3. Picture, mask
    // and mouse mask must all use this one value, or the hit area would not line up with what is
    // drawn.
    const double scale = handler.GetPixelScale() * attributes.GetDouble("image_scaling", 1.0);
    Path mask;
    if (!ignoreMasks && !attributes.IsTrue("ignore_mask_file") && !CarriesAlpha(attributes, path.get()))
        mask.reset(parser.FindFileAttributeWithSuffix(attributes, parts, {"_mask"}));
    Graphics::IGraphicResourcesManager& graphics = resources->GetGraphicResourcesManager();
    loaded.image = graphics.CreateMaskedImageResource(path.get(), mask != nullptr ? mask.get() : "", scale);
    // With "opaque_mouse_mask" the image is returned with a null mouse mask, and the mask search
    // below is skipped.
    if (loaded.image == nullptr || attributes.IsTrue("opaque_mouse_mask"))
        return loaded;
    Path mouse;
    // CarriesAlpha plays no part here, so a PNG that skips its drawing mask can still have a
    // mouse-mask file.
    if (!ignoreMasks && !attributes.IsTrue("ignore_mouse_mask_file"))
        mouse.reset(parser.FindFileAttributeWithSuffix(attributes, parts, {"_mouse", "_mask"}));
    // Without a mouse-mask file the picture's own alpha decides where it is hit.
    loaded.mouseMask = mouse != nullptr ? graphics.CreateMaskResource(mouse.get(), scale)
                                        : graphics.CreateAlphaMaskResource(path.get(), scale);
    return loaded;
}

bool LoadPushableImageStates(CSkinUIElementsHandler& handler,
                             DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics,
                             const Containers::IConstNamedAttributes& attributes)
{
    namespace States = DataModel::GUIWidgets::PushableWidget;
    struct State
    {
        const char* suffix;
        States::EStateValue state;
    };
    static constexpr State kStates[] = {{"", States::kNormal},
                                        {"_disabled", States::kDisabled},
                                        {"_hover", States::kHovered},
                                        {"_focus", States::kFocused},
                                        {"_pushed", States::kPushed}};
    for (const State& state : kStates)
    {
        // The normal state passes a single part, so that the file search sees the plain "image"
        // name without an empty suffix behind it.
        const CElementImage loaded = *state.suffix == '\0'
                                         ? LoadElementImage(handler, attributes, {"image"})
                                         : LoadElementImage(handler, attributes, {"image", state.suffix});
        // A state whose picture failed to load is left as the drawer had it, and the loop goes on
        // with the next one.
        if (loaded.image != nullptr)
            graphics.SetImage(state.state, loaded.image, loaded.mouseMask);
    }
    // Must come after the loop, since the fitting has to take in the pictures of all five states.
    graphics.FitToImages();
    return true;
}
} // namespace Orvik::AppEngine
