/*
 * Keeps one model per path with a use count. Acquire either raises the count or runs the loader,
 * and release deletes the model when the count reaches zero, so each successful acquire needs one
 * release with the same path.
 */
#include "plugin/gui/models/SharedModels.h"

#include "skin/parser/skinmodel/CSkinModel.h"

#include <string>
#include <unordered_map>

namespace Orvik::Audio::Plugin
{
namespace
{
struct CHolder
{
    std::unique_ptr<AppEngine::CSkinModel> model;
    int uses = 0;
};

std::unordered_map<std::string, CHolder>& Holders()
{
    static std::unordered_map<std::string, CHolder> holders;
    return holders;
}
} // namespace

AppEngine::CSkinModel* AcquireSharedModel(const std::string& path,
                                          const std::function<std::unique_ptr<AppEngine::CSkinModel>()>& load)
{
    auto found = Holders().find(path);
    if (found != Holders().end())
    {
        ++found->second.uses;
        return found->second.model.get();
    }
    // Loaded before anything is stored, so after a failure the next acquire tries again.
    std::unique_ptr<AppEngine::CSkinModel> model = load();
    if (model == nullptr)
    {
        return nullptr;
    }
    AppEngine::CSkinModel* loaded = model.get();
    Holders().emplace(path, CHolder{std::move(model), 1});
    return loaded;
}

void ReleaseSharedModel(const std::string& path)
{
    auto found = Holders().find(path);
    // An unknown path is ignored. With two users the count goes from 2 to 1 and the model stays;
    // the second release deletes it.
    if (found != Holders().end() && --found->second.uses == 0)
    {
        // Out of the map first: a destructor that reaches the registry sees
        // no half-removed entry.
        std::unique_ptr<AppEngine::CSkinModel> model = std::move(found->second.model);
        Holders().erase(found);
        model.reset();
    }
}

int GetSharedModelCount()
{
    return static_cast<int>(Holders().size());
}
} // namespace Orvik::Audio::Plugin
