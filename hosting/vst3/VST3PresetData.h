#pragma once

#include "hosting/vst3/FUID.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrvikExt::VST3
{
class IComponent;
class IEditController;
} // namespace OrvikExt::VST3

namespace Orvik::Audio::VST3Host
{
class CVST3Guard;

// Files and images above this size are refused unread.
inline constexpr std::uint64_t kMaxVST3PresetFileSize = std::uint64_t(64) << 20;
// Chunk lists with more entries are refused.
inline constexpr std::int32_t kMaxVST3PresetListEntries = 64;

// The states a ".vstpreset" image holds, pointing into the image.
struct VST3PresetImage
{
    const std::uint8_t* component = nullptr;
    std::size_t componentSize = 0;
    const std::uint8_t* controller = nullptr;
    std::size_t controllerSize = 0;
    bool hasController = false;
};

// Checks the whole image: header, class identifier (it must be the given
// one), chunk list and every chunk lying within the file after the header,
// apart from the list and from each other, one component chunk and at most
// one controller chunk. False, the image untouched, for anything else.
bool ParseVST3PresetImage(const std::uint8_t* data, std::size_t size, const FUID& classID,
                          VST3PresetImage& image);
// An image of the states: the component chunk, the controller chunk when
// there is a controller state, then the list.
std::vector<std::uint8_t> BuildVST3PresetImage(const FUID& classID,
                                               const std::vector<std::uint8_t>& component,
                                               const std::vector<std::uint8_t>* controller);

// Applies a checked image: the component state to the component and the
// controller's component state, the controller state (when both are there)
// to the controller. Nothing reaches the plug-in when the image is refused.
// True when the image was valid and the plug-in took its states.
bool ApplyVST3PresetData(CVST3Guard& guard, OrvikExt::VST3::IComponent* component,
                         OrvikExt::VST3::IEditController* controller, const FUID& classID,
                         const std::uint8_t* data, std::size_t size);
// The image of the plug-in's current states; false when it gave none.
bool WriteVST3PresetData(CVST3Guard& guard, OrvikExt::VST3::IComponent* component,
                         OrvikExt::VST3::IEditController* controller, const FUID& classID,
                         std::vector<std::uint8_t>& image);
} // namespace Orvik::Audio::VST3Host
