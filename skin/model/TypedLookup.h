/*
 * Finds objects of a model's dictionary by id as a wanted interface, and carries optional C
 * strings. LookUp passes the id, a log or null, and the kind word that TKindWord holds for the
 * interface to FindTypedObject. The word is chosen at compile time, so an interface without a
 * specialisation does not compile. CopyText and TextOf are a pair that keeps a null text apart
 * from an empty one.
 */
#pragma once

#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"

#include "datamodel/IConstCollection.h"
#include "datamodel/objects/IConstAction.h"

#include <optional>
#include <string>

namespace Orvik::AppEngine
{
// The kind word of the wrong-type message of each type the connect commands
// look up.
template <class I> struct TKindWord;
// Leaves out the last semicolon, which each use supplies. A new interface needs its line before
// the #undef.
#define ORVIK_KIND_WORD(Type, Word)                                                                          \
    template <> struct TKindWord<Type>                                                                       \
    {                                                                                                        \
        static constexpr const char* kWord = ObjectKindWords::Word;                                          \
    }
ORVIK_KIND_WORD(DataModel::ICaptureSurface, kSurface);
ORVIK_KIND_WORD(DataModel::ICaptureCustomProperty, kCustomProperty);
ORVIK_KIND_WORD(DataModel::ICaptureCurve, kCurve);
ORVIK_KIND_WORD(DataModel::ICaptureParam, kParameter);
ORVIK_KIND_WORD(DataModel::ICaptureString, kString);
ORVIK_KIND_WORD(DataModel::IConstCaptureSurface, kConstSurface);
ORVIK_KIND_WORD(DataModel::IConstCaptureCustomProperty, kConstCustomProperty);
ORVIK_KIND_WORD(DataModel::IConstCaptureCurve, kConstCurve);
ORVIK_KIND_WORD(DataModel::IConstCaptureParam, kConstParameter);
ORVIK_KIND_WORD(DataModel::IConstCaptureString, kConstString);
ORVIK_KIND_WORD(DataModel::Objects::IConstAction, kAction);
ORVIK_KIND_WORD(DataModel::IConstCollection, kConstCollection);
ORVIK_KIND_WORD(Runtime::IDynamicObject, kObject);
ORVIK_KIND_WORD(Core::IEventProvider, kEvent);
ORVIK_KIND_WORD(ISkinModel, kModel);
#undef ORVIK_KIND_WORD

// The typed look-up of the dictionary for any interface with a kind word;
// failures go to the dictionary's log when reporting.
template <class I> I* LookUp(const IConstAppObjectsDictionary& dictionary, const char* id, bool report)
{
    return FindTypedObject<I>(dictionary, id, report ? dictionary.GetMessageLog() : nullptr,
                              TKindWord<I>::kWord);
}

// Null gives an empty optional, while "" gives an optional holding an empty string. The result
// owns its characters, so the source may go afterwards.
inline std::optional<std::string> CopyText(const char* text)
{
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// The pointer is borrowed from the optional: it dangles once that is changed or destroyed, so
// don't keep the result of a call on a temporary.
inline const char* TextOf(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}
} // namespace Orvik::AppEngine
