/*
 * Ties a callback to the removal of a dictionary object, through a watch that the model owns once
 * the dictionary has accepted it.
 */
#include "skin/model/CRemovalWatch.h"

#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <memory>

namespace Orvik::AppEngine
{
CRemovalWatch::CRemovalWatch(std::function<void()> release) : m_release(std::move(release)) {}

void CRemovalWatch::Disconnect()
{
    Unhook();
}

void CRemovalWatch::OnRemoved()
{
    if (m_release)
    {
        // Moved to a local, so the callable stays alive while it runs even if it destroys this
        // watch.
        std::function<void()> release = std::move(m_release);
        release();
    }
}

void WatchRemoval(ISkinModel& model, const IConstAppObjectsDictionary& dictionary, const char* id,
                  std::function<void()> release)
{
    auto watch = std::make_unique<CRemovalWatch>(std::move(release));
    // On false the unique_ptr deletes the watch, and the callback goes with it uncalled.
    if (dictionary.WatchRemoval(id, *watch))
    {
        model.AddConnection(watch.release(), 1);
    }
}
} // namespace Orvik::AppEngine
