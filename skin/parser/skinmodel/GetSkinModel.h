#pragma once

namespace Orvik::AppEngine
{
class IConstAppObjectsDictionary;
class ISkinModel;

// The typed look-up of a skin model (a sub-model or an imported model) in a
// dictionary, reporting as the dictionary's other typed look-ups do, with the
// kind word "model".
ISkinModel* GetSkinModel(const IConstAppObjectsDictionary& dictionary, const char* id, bool reportErrors);
} // namespace Orvik::AppEngine
