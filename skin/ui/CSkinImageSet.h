#pragma once

#include "graphics/ISharedBitmap.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::GUI
{
class IResourcesManager;
}

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;
class CSkinUITagTable;

// The PNG files a skin's elements name, gathered by the pre-parse so that
// the build has them decoded as one set, on several threads, before its
// widgets ask for them one by one. A file that cannot be decoded is left to
// the widget that asks for it, which reports it as without the set.
class CSkinImageSet
{
public:
    // Notes the readable files named by the element's attributes whose name
    // contains "image", at the scale the element draws its pictures.
    void Gather(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
    // Has the noted files loaded by the resources manager (none without
    // one) and forgets them. Their pictures are held until the next load or
    // Release, so that the purge after the build keeps the scaled copies
    // that the first paint draws.
    void Load(GUI::IResourcesManager* resources);
    // Forgets the noted files.
    void Clear();
    void Release() { m_held.clear(); }

private:
    std::map<double, std::vector<std::string>> m_pathsByScale;
    std::set<std::pair<double, std::string>> m_noted;
    std::vector<std::unique_ptr<Graphics::ISharedBitmap>> m_held;
};

// Adds the gathering to the pre-parse of every element that has one.
void GatherImagesInPreParse(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
