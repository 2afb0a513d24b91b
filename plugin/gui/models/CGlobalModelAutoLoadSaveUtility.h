#pragma once

#include "foundation/core/TCommand.h"

#include <string>

namespace Orvik::AppEngine
{
class ISkinModel;
}

namespace Orvik::Audio::Plugin
{
// Keeps a global model in a file of the user's settings folder: the values
// stored there are read into the model at construction, and every change of
// the model's persistent values writes the file anew, through a temporary
// file renamed over it, so that a crash or a second process saving at once
// never leaves a cut file. The file's root is "Global"; the model is stored
// under its name, or under the file name without extension when the model
// has none. A failed write is retried at the next change.
class CGlobalModelAutoLoadSaveUtility
{
public:
    CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel& model, const char* filePath);
    CGlobalModelAutoLoadSaveUtility(const CGlobalModelAutoLoadSaveUtility&) = delete;
    CGlobalModelAutoLoadSaveUtility& operator=(const CGlobalModelAutoLoadSaveUtility&) = delete;
    // Stops listening; saves nothing.
    ~CGlobalModelAutoLoadSaveUtility();

    const std::string& GetObjectKey() const { return m_key; }

private:
    void OnModelChanged();

    AppEngine::ISkinModel& m_model;
    std::string m_filePath;
    std::string m_key;
    Core::TCommand<CGlobalModelAutoLoadSaveUtility> m_changedCommand;
};
} // namespace Orvik::Audio::Plugin
