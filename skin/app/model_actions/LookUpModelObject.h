#pragma once

#include "skin/app/gui_actions/ConnectLookup.h"

#include "datamodel/CaptureIdentities.h"

#include <string>

namespace Orvik::AppEngine::ModelActions
{
using GUIActions::LookUp;

// LookUp for an identifier that may be absent: "" looks nothing up.
template <class T>
T* LookUpOptional(IAppModelConnect& model, const std::string& id, Core::IMessageLog* log, const char* kind)
{
    return id.empty() ? nullptr : LookUp<T>(model, id, log, kind);
}
} // namespace Orvik::AppEngine::ModelActions
