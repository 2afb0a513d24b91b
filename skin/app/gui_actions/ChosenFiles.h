#pragma once

#include <string>

namespace Orvik::AppEngine::GUIActions
{
// The files the user picked in an open-file dialog. A "LoadObject" whose path
// names one of them reads it wherever it lies, as the object load dialog and
// a drop read theirs: the user's choice admits the file, not the skin.
void AdmitChosenFile(const std::string& path);
bool IsChosenFile(const std::string& path);
} // namespace Orvik::AppEngine::GUIActions
