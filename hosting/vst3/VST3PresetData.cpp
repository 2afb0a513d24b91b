// ".vstpreset" files: "VST3", a version, the class identifier as 32 hex
// digits and the offset of the chunk list, then the chunks and the list
// "List" of {id, offset, size}. Little-endian.
#include "hosting/vst3/VST3PresetData.h"

#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/CVST3MemoryStream.h"
#include "hosting/vst3/TVST3Ptr.h"
#include "hosting/vst3/abi/IComponent.h"
#include "hosting/vst3/abi/IEditController.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// The 48 bytes are the tag (4), the version (4), the class digits (32) and the list offset (8).
// Chunk data begins right behind them, so no valid chunk or list starts lower.
constexpr std::uint64_t kHeaderSize = 48;
constexpr std::uint64_t kClassIDOffset = 8;
constexpr std::uint64_t kListOffsetOffset = 40;
// "List" plus a 4-byte entry count.
constexpr std::uint64_t kListHeadSize = 8;
// A 4-byte id, an 8-byte offset and an 8-byte size.
constexpr std::uint64_t kEntrySize = 20;
constexpr std::int32_t kFormatVersion = 1;

// Starts at the last byte and shifts each lower one in, so the bytes 01 02 give 0x0201 = 513. At
// most eight bytes fit.
std::uint64_t ReadLE(const std::uint8_t* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void AppendLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// Copies exactly four characters without the terminator, so the tag must have at least four.
void AppendTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// A byte range counted from the start of the file, not from the end of the header.
struct Chunk
{
    std::uint64_t offset;
    std::uint64_t size;
};

TVST3Ptr<CVST3MemoryStream> StreamOver(const std::uint8_t* data, std::size_t size)
{
    return TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream(data, std::int64_t(size)));
}

// The state the component or controller writes.
template <class I> bool GetState(CVST3Guard& guard, I* object, std::vector<std::uint8_t>& bytes)
{
    auto stream = TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream);
    // The bytes are taken over only on kResultOk; whatever a failing object has written is dropped
    // with the stream.
    if (guard.Call([&] { return object->getState(stream.Get()); }, kInternalError) != kResultOk)
        return false;
    bytes.assign(stream->GetData().begin(), stream->GetData().end());
    return true;
}
} // namespace

// Each check sets up the bounds that the next read relies on, so their order matters. The image is
// filled in only after the last of them, which leaves it untouched on refusal.
bool ParseVST3PresetImage(const std::uint8_t* data, std::size_t size, const FUID& classID,
                          VST3PresetImage& image)
{
    const std::uint64_t fileSize = size;
    // With at least 48 bytes present, the header reads and the later subtraction of kListHeadSize
    // cannot run below zero.
    if (!data || fileSize < kHeaderSize || fileSize > kMaxVST3PresetFileSize)
        return false;
    // The version is compared as a signed number: later versions pass, while zero and values with
    // the top bit set are refused.
    if (std::memcmp(data, "VST3", 4) != 0 || std::int32_t(ReadLE(data + 4, 4)) < kFormatVersion)
        return false;
    // One character more than the digits; it stays zero and ends the text for FromString.
    std::array<char, 33> text{};
    std::memcpy(text.data(), data + kClassIDOffset, 32);
    FUID fileClass;
    if (!fileClass.FromString(text.data()) || !(fileClass == classID))
        return false;

    const std::uint64_t listOffset = ReadLE(data + kListOffsetOffset, 8);
    // Subtracting from the file size avoids an addition that could wrap for a huge offset. In a
    // 100-byte file the last offset accepted is 92.
    if (listOffset < kHeaderSize || listOffset > fileSize - kListHeadSize)
        return false;
    const std::uint8_t* list = data + listOffset;
    if (std::memcmp(list, "List", 4) != 0)
        return false;
    const std::int32_t count = std::int32_t(ReadLE(list + 4, 4));
    // The sign and the upper limit are tested first, so the product is small and positive. With 42
    // bytes left behind the list head, two entries (40 bytes) fit and three do not.
    if (count < 0 || count > kMaxVST3PresetListEntries ||
        std::uint64_t(count) * kEntrySize > fileSize - listOffset - kListHeadSize)
        return false;

    // The list and every chunk holding bytes, to be checked for overlaps.
    std::array<Chunk, kMaxVST3PresetListEntries + 1> chunks{};
    // The array has one slot more than the entry limit because the list itself takes the first.
    std::size_t used = 0;
    chunks[used++] = {listOffset, kListHeadSize + std::uint64_t(count) * kEntrySize};
    std::optional<Chunk> component;
    std::optional<Chunk> controller;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = list + kListHeadSize + std::uint64_t(i) * kEntrySize;
        const Chunk chunk = {ReadLE(entry + 4, 8), ReadLE(entry + 12, 8)};
        // The size is held against what remains after the offset, since offset + size could wrap
        // around.
        if (chunk.offset < kHeaderSize || chunk.offset > fileSize || chunk.size > fileSize - chunk.offset)
            return false;
        // An empty chunk covers no bytes, so it may share its offset with another chunk and is
        // left out of the overlap check.
        if (chunk.size > 0)
            chunks[used++] = chunk;
        // Entries with other ids must still pass the range and overlap checks, but their content
        // is ignored.
        std::optional<Chunk>* known = std::memcmp(entry, "Comp", 4) == 0   ? &component
                                      : std::memcmp(entry, "Cont", 4) == 0 ? &controller
                                                                           : nullptr;
        if (known && known->has_value())
            return false;
        if (known)
            *known = chunk;
    }
    if (!component)
        return false;
    // Once sorted by offset, comparing neighbours is enough to rule out every overlap. A chunk at
    // 48 with 100 bytes lets the next start at 148, but not at 147. The sums cannot wrap, as each
    // range was shown to end within the file.
    std::sort(chunks.begin(), chunks.begin() + long(used),
              [](const Chunk& a, const Chunk& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < used; ++i)
        if (chunks[i].offset < chunks[i - 1].offset + chunks[i - 1].size)
            return false;

    // These pointers refer to the caller's data, which must outlive the image.
    image.component = data + component->offset;
    image.componentSize = std::size_t(component->size);
    image.hasController = controller.has_value();
    image.controller = controller ? data + controller->offset : nullptr;
    image.controllerSize = controller ? std::size_t(controller->size) : 0;
    return true;
}

std::vector<std::uint8_t> BuildVST3PresetImage(const FUID& classID,
                                               const std::vector<std::uint8_t>& component,
                                               const std::vector<std::uint8_t>* controller)
{
    std::vector<std::uint8_t> out;
    AppendTag(out, "VST3");
    AppendLE(out, std::uint64_t(kFormatVersion), 4);
    const std::string text = classID.ToString();
    out.insert(out.end(), text.begin(), text.end());
    // The list offset is stored before the chunks are written, so it is worked out from their
    // sizes. States of 100 and 20 bytes put the list at 48 + 120 = 168. This counts on the class
    // text being exactly 32 characters.
    const std::uint64_t listOffset = kHeaderSize + component.size() + (controller ? controller->size() : 0);
    AppendLE(out, listOffset, 8);
    out.insert(out.end(), component.begin(), component.end());
    if (controller)
        out.insert(out.end(), controller->begin(), controller->end());
    AppendTag(out, "List");
    AppendLE(out, controller ? 2 : 1, 4);
    AppendTag(out, "Comp");
    AppendLE(out, kHeaderSize, 8);
    AppendLE(out, component.size(), 8);
    if (controller)
    {
        AppendTag(out, "Cont");
        AppendLE(out, kHeaderSize + component.size(), 8);
        AppendLE(out, controller->size(), 8);
    }
    return out;
}

bool ApplyVST3PresetData(CVST3Guard& guard, IComponent* component, IEditController* controller,
                         const FUID& classID, const std::uint8_t* data, std::size_t size)
{
    VST3PresetImage image;
    if (!component || !ParseVST3PresetImage(data, size, classID, image))
        return false;
    TVST3Ptr<CVST3MemoryStream> state = StreamOver(image.component, image.componentSize);
    // The component comes first; if it refuses its state, the controller is not touched at all.
    bool applied = guard.Call([&] { return component->setState(state.Get()); }, kInternalError) == kResultOk;
    if (applied && controller)
    {
        // The component has already read from this stream, so it is rewound before the controller
        // reads the same bytes. The result of setComponentState is not looked at, so a controller
        // that declines it does not fail the preset.
        guard.Run(
            [&]
            {
                if (state->seek(0, IBStream::kIBSeekSet, nullptr) == kResultOk)
                    controller->setComponentState(state.Get());
            });
        if (image.hasController)
        {
            TVST3Ptr<CVST3MemoryStream> controllerState = StreamOver(image.controller, image.controllerSize);
            applied = guard.Call([&] { return controller->setState(controllerState.Get()); },
                                 kInternalError) == kResultOk;
        }
    }
    // The guarded run above leaves no result in applied, so the guard's own state is asked as
    // well.
    return applied && !guard.IsFailed();
}

bool WriteVST3PresetData(CVST3Guard& guard, IComponent* component, IEditController* controller,
                         const FUID& classID, std::vector<std::uint8_t>& image)
{
    std::vector<std::uint8_t> componentState;
    if (!component || !GetState(guard, component, componentState))
        return false;
    std::vector<std::uint8_t> controllerState;
    if (controller && !GetState(guard, controller, controllerState))
        return false;
    // The 256 bytes leave room for the header and a list of two entries, 48 + 8 + 40 = 96, so the
    // image stays within the size the parser accepts.
    if (componentState.size() + controllerState.size() > kMaxVST3PresetFileSize - 256)
        return false;
    // An empty controller state still gets its "Cont" entry, with size 0; only a null controller
    // leaves the entry out.
    image = BuildVST3PresetImage(classID, componentState, controller ? &controllerState : nullptr);
    return !guard.IsFailed();
}
} // namespace Orvik::Audio::VST3Host
