#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Orvik::AppEngine
{
class CSkinModel;
}

namespace Orvik::Audio::Plugin
{
// The shared and global models of the process, one per model file path
// (exact text), each with the number of plug-in instances using it. Used on
// the models' thread only, so they have no lock.

// The model of the path, one use more; else the loader's model (null when it
// fails: nothing is kept) with one use.
AppEngine::CSkinModel*
AcquireSharedModel(const std::string& path,
                   const std::function<std::unique_ptr<AppEngine::CSkinModel>()>& load);
// One use less; the last use deletes the model.
void ReleaseSharedModel(const std::string& path);
// How many paths hold a model.
int GetSharedModelCount();
} // namespace Orvik::Audio::Plugin
