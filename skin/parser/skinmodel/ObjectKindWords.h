/*
 * Holds the fixed words that name an object's kind in message text. They are inline compile-time
 * constants, so the header can be included in many sources without duplicate definitions.
 */
#pragma once

namespace Orvik::AppEngine::ObjectKindWords
{
// The kind words of the typed look-ups' wrong-type message.
inline constexpr const char* kSurface = "surface";
inline constexpr const char* kCustomProperty = "custom property";
inline constexpr const char* kCurve = "curve";
inline constexpr const char* kParameter = "parameter";
inline constexpr const char* kString = "string";
// These five repeat the words above behind "read only ", as in "curve" and "read only curve".
// Nothing ties the pairs together, so a reworded kind has to be changed in both.
inline constexpr const char* kConstSurface = "read only surface";
inline constexpr const char* kConstCustomProperty = "read only custom property";
inline constexpr const char* kConstCurve = "read only curve";
inline constexpr const char* kConstParameter = "read only parameter";
inline constexpr const char* kConstString = "read only string";
inline constexpr const char* kAction = "action";
inline constexpr const char* kParamInfo = "parameter info";
inline constexpr const char* kConstCollection = "read only collection";
inline constexpr const char* kCollection = "collection";
inline constexpr const char* kObject = "object";
inline constexpr const char* kEvent = "event";
inline constexpr const char* kModel = "model";
} // namespace Orvik::AppEngine::ObjectKindWords
