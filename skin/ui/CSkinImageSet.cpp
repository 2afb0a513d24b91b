/*
 * Collects the PNG paths named by element attributes during the pre-parse and later loads them in
 * one batch per scale. GatherImagesInPreParse hooks Gather into the tag table, Gather fills the
 * lists, and Load consumes them and keeps the resulting bitmaps alive.
 */
#include "skin/ui/CSkinImageSet.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/CSkinUITagTable.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "graphics/IGraphicResourcesManager.h"
#include "gui/IResourcesManager.h"
#include "skin/parser/CSkinParser.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// Looks at the last extension only and ignores case: "knob.PNG" passes, "knob.png.bak" does not.
bool IsPNGPath(const char* path)
{
    const char* const dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strlen(dot) != 4)
        return false;
    const char* const png = ".png";
    for (int i = 1; i < 4; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(dot[i])) != png[i])
            return false;
    }
    return true;
}
} // namespace

void CSkinImageSet::Gather(CSkinUIElementsHandler& handler,
                           const Containers::IConstNamedAttributes& attributes)
{
    // A pixel scale of 2 with image_scaling 0.5 gives 1.0; without the attribute it stays 2.
    const double scale = handler.GetPixelScale() * attributes.GetDouble("image_scaling", 1.0);
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        const char* const name = names->GetValue();
        if (name == nullptr || std::strstr(name, "image") == nullptr)
            continue;
        const std::unique_ptr<char[]> path(handler.GetParser().GetFileAttributeByParts(attributes, {name}));
        // The emplace comes last, so only usable paths are noted. It fails for a pair already
        // seen: a file is listed once per scale, but again at another scale.
        if (path == nullptr || !IsPNGPath(path.get()) || !m_noted.emplace(scale, path.get()).second)
            continue;
        m_pathsByScale[scale].emplace_back(path.get());
    }
}

void CSkinImageSet::Load(GUI::IResourcesManager* resources)
{
    std::vector<std::unique_ptr<Graphics::ISharedBitmap>> held;
    if (resources != nullptr)
    {
        for (const auto& [scale, paths] : m_pathsByScale)
        {
            for (auto& bitmap : resources->GetGraphicResourcesManager().LoadImageSet(paths, scale))
                held.push_back(std::move(bitmap));
        }
    }
    // The previous bitmaps are let go only now, after the new ones are loaded, so a picture in
    // both sets stays referenced throughout.
    m_held = std::move(held);
    Clear();
}

void CSkinImageSet::Clear()
{
    m_pathsByScale.clear();
    m_noted.clear();
}

void GatherImagesInPreParse(CSkinUITagTable& table)
{
    // The tags are copied first because the loop below changes the table whose rows are walked
    // here.
    std::vector<std::string> tags;
    for (const CSkinUITagTable::Row& row : table.GetRows())
    {
        if (row.preParse)
            tags.push_back(row.tag);
    }
    for (const std::string& tag : tags)
    {
        table.AddPreParseStep(tag.c_str(),
                              [](CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
                              {
                                  handler.GetImageSet().Gather(handler, attributes);
                                  return true;
                              });
    }
}
} // namespace Orvik::AppEngine
