/*
 * Decodes the bytes of an icon, cursor or animated cursor file into a CursorImage. ReadCursor
 * looks at the leading tag: a RIFF file goes to DecodeAnimation, anything else to DecodeIconFile,
 * which picks one image and has DecodeBitmap turn it into premultiplied pixels. DecodeAnimation
 * first lists the chunks, then decodes each icon chunk as a complete icon file and lays the frames
 * out step by step. A refusal sets its reason through Fail and travels up as false, and the
 * caller's cursor is assigned only after everything has succeeded.
 */
#include "windowing/core/CursorFile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace wl
{
namespace
{
// A bounded view of bytes: every read is checked, and a failed read leaves
// the view in its failed state.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Size() const { return m_size; }
    bool Has(std::size_t offset, std::size_t length) const
    {
        // Written as a subtraction because offset + length could wrap round. With 100 bytes and
        // offset 10, a length near the largest size_t is compared with 90 and refused, where the
        // wrapped sum would look small.
        return offset <= m_size && length <= m_size - offset;
    }
    // Out of range reads give 0, the same as a stored zero, and nothing records the miss. Callers
    // that must tell the two apart ask Has first.
    std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? m_data[offset] : 0; }
    std::uint16_t U16(std::size_t offset) const
    {
        // The low byte comes first: 0x34 then 0x12 gives 0x1234.
        return Has(offset, 2) ? static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8)) : 0;
    }
    std::uint32_t U32(std::size_t offset) const
    {
        if (!Has(offset, 4))
        {
            return 0;
        }
        // Each byte is widened before its shift, since a plain byte would become a signed int and
        // a top byte of 0x80 or more would reach the sign bit.
        return static_cast<std::uint32_t>(m_data[offset]) |
               (static_cast<std::uint32_t>(m_data[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(m_data[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(m_data[offset + 3]) << 24);
    }
    bool Tag(std::size_t offset, const char* tag) const
    {
        return Has(offset, 4) && std::memcmp(m_data + offset, tag, 4) == 0;
    }
    // The part [offset, offset + length), which the caller checked.
    Bytes Part(std::size_t offset, std::size_t length) const { return Bytes(m_data + offset, length); }

private:
    // Not owned: the buffer must outlive this view and each Part cut from it.
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Readers answer false with the reason set when the data is refused.
bool Fail(const char*& error, const char* reason)
{
    // The reasons passed in are string literals, so the bare pointer stays valid after the readers
    // return.
    error = reason;
    return false;
}

// One decoded icon image with its hotspot.
struct Picture
{
    CursorFrame frame;
    POINT hotspot;
};

std::uint32_t Premultiplied(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    // Adding 127 rounds to the nearest value. A colour of 3 at alpha 128 gives 384, which plain
    // division by 255 would make 1; 511 / 255 gives 2. The result is packed with alpha in the top
    // byte, then red, green and blue.
    const auto scale = [alpha](std::uint32_t value) { return (value * alpha + 127) / 255; };
    return (alpha << 24) | (scale(red) << 16) | (scale(green) << 8) | scale(blue);
}

// A device-independent bitmap with its AND mask, as icon files hold them.
bool DecodeBitmap(const Bytes& image, CursorFrame& frame, const char*& error)
{
    const std::uint32_t headerSize = image.U32(0);
    // The size is read before the check, which does no harm: short data reads as 0 and is refused
    // here. A header longer than 40 bytes is accepted, and the colour table is then looked for
    // after its full length.
    if (!image.Has(0, 40) || headerSize < 40 || !image.Has(0, headerSize))
    {
        return Fail(error, "the image header is cut short");
    }
    const auto width = static_cast<std::int32_t>(image.U32(4));
    // The stored height counts the colour rows and the mask rows together, so a 32 by 32 image
    // says 64. An odd value cannot be halved and is refused; a size above the signed range turns
    // negative and fails the lower bound.
    const auto doubledHeight = static_cast<std::int32_t>(image.U32(8));
    const std::uint16_t bitCount = image.U16(14);
    const std::uint32_t compression = image.U32(16);
    const std::uint32_t coloursUsed = image.U32(32);
    if (width < 1 || width > kMostCursorSide || doubledHeight < 2 || doubledHeight > 2 * kMostCursorSide ||
        doubledHeight % 2 != 0)
    {
        return Fail(error, "the image size is out of range");
    }
    if (image.U16(12) != 1 || compression != 0)
    {
        return Fail(error, "only uncompressed single-plane images are read");
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    {
        return Fail(error, "the bit depth is not 1, 4, 8, 24 or 32");
    }
    const int height = doubledHeight / 2;
    // A count of 0 means a full table, 16 entries at 4 bits. Depths above 8 hold their colours in
    // the pixels, so no table is skipped for them.
    const std::size_t paletteSize = bitCount <= 8 ? (coloursUsed != 0 ? coloursUsed : 1u << bitCount) : 0;
    if (bitCount <= 8 && paletteSize > (std::size_t{1} << bitCount))
    {
        return Fail(error, "the colour table is larger than the bit depth allows");
    }
    const std::size_t paletteOffset = headerSize;
    const std::size_t pixelOffset = paletteOffset + paletteSize * 4;
    // Rows are padded to whole 32-bit words. Ten pixels at 24 bits are 240 bits, or 30 bytes, and
    // take 32; the mask row for the same width takes 4.
    const std::size_t colourStride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t maskOffset = pixelOffset + colourStride * static_cast<std::size_t>(height);
    // The colour table lies before the pixels, so this check covers it as well.
    if (!image.Has(pixelOffset, colourStride * static_cast<std::size_t>(height)))
    {
        return Fail(error, "the image's pixels are cut short");
    }
    // The mask may be absent at 32 bits only, where the alpha bytes can stand in for it. With
    // neither mask nor alpha the image comes out opaque.
    const bool hasMask = image.Has(maskOffset, maskStride * static_cast<std::size_t>(height));
    if (!hasMask && bitCount != 32)
    {
        return Fail(error, "the image's mask is cut short");
    }
    // A 32-bit image may leave all its alpha bytes at 0, and taking them at their word would make
    // it invisible. One nonzero alpha byte anywhere makes the alpha channel count; otherwise the
    // mask decides.
    bool anyAlpha = false;
    if (bitCount == 32)
    {
        for (int y = 0; y < height && !anyAlpha; ++y)
        {
            for (int x = 0; x < width && !anyAlpha; ++x)
            {
                anyAlpha = image.U8(pixelOffset + colourStride * static_cast<std::size_t>(y) +
                                    static_cast<std::size_t>(x) * 4 + 3) != 0;
            }
        }
    }
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
    {
        // Rows are stored bottom-up.
        const std::size_t colourRow = pixelOffset + colourStride * static_cast<std::size_t>(height - 1 - row);
        const std::size_t maskRow = maskOffset + maskStride * static_cast<std::size_t>(height - 1 - row);
        for (int column = 0; column < width; ++column)
        {
            const auto x = static_cast<std::size_t>(column);
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            std::uint32_t alpha = 255;
            if (bitCount <= 8)
            {
                // The leftmost pixel sits in the high bits of its byte. At 4 bits, x = 3 starts at
                // bit 12, so it is in byte 1 with shift 8 - 4 - 4 = 0, the low half.
                const std::size_t bit = x * bitCount;
                const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
                const std::size_t index = (image.U8(colourRow + bit / 8) >> shift) & ((1u << bitCount) - 1);
                // A table may be shorter than the depth allows. With 10 colours at 4 bits, index
                // 12 would otherwise take its colour from the pixel data that follows.
                if (index >= paletteSize)
                {
                    return Fail(error, "a pixel names a colour the table does not hold");
                }
                const std::size_t entry = paletteOffset + index * 4;
                blue = image.U8(entry);
                green = image.U8(entry + 1);
                red = image.U8(entry + 2);
            }
            else
            {
                const std::size_t pixel = colourRow + x * (bitCount / 8);
                blue = image.U8(pixel);
                green = image.U8(pixel + 1);
                red = image.U8(pixel + 2);
                if (anyAlpha)
                {
                    alpha = image.U8(pixel + 3);
                }
            }
            // A set mask bit makes the pixel fully transparent, whatever its colour, since
            // premultiplying by 0 clears the colour too. The mask is ignored once the image has
            // alpha of its own.
            if (!anyAlpha && hasMask && ((image.U8(maskRow + x / 8) >> (7 - x % 8)) & 1) != 0)
            {
                alpha = 0;
            }
            frame.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + x] =
                Premultiplied(red, green, blue, alpha);
        }
    }
    return true;
}

// The image closest to the preferred size of an icon or cursor file.
bool DecodeIconFile(const Bytes& file, int preferredSize, Picture& picture, const char*& error)
{
    // The six-byte header holds a zero word, the type (1 for icons, 2 for cursors) and the image
    // count. Directory entries of 16 bytes follow.
    if (!file.Has(0, 6) || file.U16(0) != 0 || (file.U16(2) != 1 && file.U16(2) != 2))
    {
        return Fail(error, "not a cursor or icon file");
    }
    const bool cursor = file.U16(2) == 2;
    const int count = file.U16(4);
    if (count < 1 || count > kMostCursorImagesPerFile)
    {
        return Fail(error, "the image count is out of range");
    }
    if (!file.Has(6, static_cast<std::size_t>(count) * 16))
    {
        return Fail(error, "the image directory is cut short");
    }
    int best = -1;
    int bestSide = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::size_t entry = 6 + static_cast<std::size_t>(i) * 16;
        // One byte cannot hold 256, so the format writes that width as 0.
        const int side = file.U8(entry) == 0 ? 256 : file.U8(entry);
        const int distance = side > preferredSize ? side - preferredSize : preferredSize - side;
        const int bestDistance =
            bestSide > preferredSize ? bestSide - preferredSize : preferredSize - bestSide;
        // For a preferred size of 32, widths 24 and 40 are both 8 away and 40 wins. Among entries
        // of equal width the first stays, as the bit depth is not compared.
        if (best < 0 || distance < bestDistance || (distance == bestDistance && side > bestSide))
        {
            best = i;
            bestSide = side;
        }
    }
    const std::size_t entry = 6 + static_cast<std::size_t>(best) * 16;
    const std::uint32_t length = file.U32(entry + 8);
    const std::uint32_t offset = file.U32(entry + 12);
    // Only the chosen entry is checked. If its image is refused, the whole file is, with no second
    // try at another size.
    if (!file.Has(offset, length))
    {
        return Fail(error, "an image lies outside the file");
    }
    const Bytes image = file.Part(offset, length);
    // These are the first four bytes of the PNG signature, read low byte first. Tested before
    // DecodeBitmap, which would take them for a huge header size and give a misleading reason.
    if (image.Has(0, 8) && image.U32(0) == 0x474E5089u)
    {
        return Fail(error, "PNG images in cursor files are not read");
    }
    if (!DecodeBitmap(image, picture.frame, error))
    {
        return false;
    }
    if (cursor)
    {
        // In a cursor's directory entry these two words are the hotspot; an icon uses them for
        // other things, so it gets the centre. A hotspot outside the image is pulled to its edge:
        // 40 in a 32-pixel image becomes 31.
        const int x = file.U16(entry + 4);
        const int y = file.U16(entry + 6);
        picture.hotspot = POINT{x < picture.frame.width ? x : picture.frame.width - 1,
                                y < picture.frame.height ? y : picture.frame.height - 1};
    }
    else
    {
        picture.hotspot = POINT{picture.frame.width / 2, picture.frame.height / 2};
    }
    return true;
}

// Where a chunk's contents lie in the view it was read from: the offset is past the 8-byte chunk
// header, and the length leaves out any padding byte.
struct Chunk
{
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The chunks of a RIFF list from the offset to the end, each checked to lie
// inside it.
bool ReadChunks(const Bytes& data, std::size_t offset, std::size_t end, std::size_t mostChunks,
                std::vector<std::pair<std::string, Chunk>>& chunks, const char*& error)
{
    // The caller keeps end within the data. Fewer than 8 bytes left over cannot hold a chunk
    // header and are ignored, and the condition also keeps end - offset - 8 below from wrapping. A
    // chunk at 12 with length 5 has its contents at 20, and the next chunk starts at 26.
    while (offset + 8 <= end)
    {
        const std::uint32_t length = data.U32(offset + 4);
        if (length > end - offset - 8)
        {
            return Fail(error, "a chunk runs past its list");
        }
        if (chunks.size() == mostChunks)
        {
            return Fail(error, "too many chunks");
        }
        std::string id(4, ' ');
        for (std::size_t i = 0; i < 4; ++i)
        {
            id[i] = static_cast<char>(data.U8(offset + i));
        }
        chunks.emplace_back(id, Chunk{offset + 8, length});
        // Chunks are padded to an even length.
        offset += 8 + static_cast<std::size_t>(length) + (length % 2);
    }
    return true;
}

// Reads one word for each step from an optional table. A missing chunk is no error: words stays
// empty, and DecodeAnimation takes that as its sign to use the defaults.
bool ReadWords(const Bytes& data, const Chunk* chunk, std::uint32_t count, std::vector<std::uint32_t>& words,
               const char*& error)
{
    if (chunk == nullptr)
    {
        return true;
    }
    // Dividing the length avoids overflow in count * 4. Ten bytes hold two whole words; words
    // beyond count are ignored.
    if (chunk->length / 4 < count)
    {
        return Fail(error, "a rate or sequence table is cut short");
    }
    words.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        words[i] = data.U32(chunk->offset + static_cast<std::size_t>(i) * 4);
    }
    return true;
}

bool DecodeAnimation(const Bytes& data, int preferredSize, CursorImage& cursor, const char*& error)
{
    // The RIFF size leaves out its own 8 bytes of tag and length. The smaller of the stated and
    // the real end is used, so bytes after the RIFF data are not read as chunks.
    const std::size_t end = std::min<std::size_t>(data.Size(), std::size_t{data.U32(4)} + 8);
    std::vector<std::pair<std::string, Chunk>> chunks;
    if (!ReadChunks(data, 12, end, 64, chunks, error))
    {
        return false;
    }
    // These point into chunks, which must not change while they are in use. When a chunk is
    // repeated, the last one counts.
    const Chunk* header = nullptr;
    const Chunk* rates = nullptr;
    const Chunk* sequence = nullptr;
    std::vector<Picture> frames;
    std::size_t pixels = 0;
    for (const auto& [id, chunk] : chunks)
    {
        if (id == "anih")
        {
            header = &chunk;
        }
        else if (id == "rate")
        {
            rates = &chunk;
        }
        else if (id == "seq ")
        {
            sequence = &chunk;
        }
        else if (id == "LIST" && chunk.length >= 4 && data.Tag(chunk.offset, "fram"))
        {
            std::vector<std::pair<std::string, Chunk>> frameChunks;
            // The first 4 bytes are the list's type. One chunk above the frame limit is let
            // through so that the frame count check below can give the more exact reason.
            if (!ReadChunks(data, chunk.offset + 4, chunk.offset + chunk.length, kMostCursorFrames + 1,
                            frameChunks, error))
            {
                return false;
            }
            for (const auto& [frameId, frameChunk] : frameChunks)
            {
                if (frameId != "icon")
                {
                    continue;
                }
                if (frames.size() == static_cast<std::size_t>(kMostCursorFrames))
                {
                    return Fail(error, "too many frames");
                }
                frames.emplace_back();
                if (!DecodeIconFile(data.Part(frameChunk.offset, frameChunk.length), preferredSize,
                                    frames.back(), error))
                {
                    return false;
                }
                // Counted as frames are decoded, so memory stays bounded: 64 frames of 256 by 256
                // fill the limit and the next one is refused.
                pixels += frames.back().frame.pixels.size();
                if (pixels > kMostCursorPixels)
                {
                    return Fail(error, "the frames are too large");
                }
            }
        }
    }
    if (header == nullptr || header->length < 36)
    {
        return Fail(error, "the animation header is missing");
    }
    const std::uint32_t frameCount = data.U32(header->offset + 4);
    std::uint32_t stepCount = data.U32(header->offset + 8);
    const std::uint32_t displayRate = data.U32(header->offset + 28);
    const std::uint32_t attributes = data.U32(header->offset + 32);
    if ((attributes & 1) == 0)
    {
        return Fail(error, "animations of raw bitmaps are not read");
    }
    // Surplus frames in the file are tolerated but not shown, because step indexes are checked
    // against frameCount and not against frames.size().
    if (frameCount < 1 || frameCount > static_cast<std::uint32_t>(kMostCursorFrames) ||
        frames.size() < frameCount)
    {
        return Fail(error, "the frame count does not match the frames");
    }
    if (stepCount == 0)
    {
        stepCount = frameCount;
    }
    if (stepCount > static_cast<std::uint32_t>(kMostCursorSteps))
    {
        return Fail(error, "too many steps");
    }
    // Without a sequence, step n shows frame n, so extra steps would have no frame.
    if (sequence == nullptr && stepCount > frameCount)
    {
        return Fail(error, "more steps than frames without a sequence");
    }
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> delays;
    if (!ReadWords(data, sequence, stepCount, order, error) ||
        !ReadWords(data, rates, stepCount, delays, error))
    {
        return false;
    }
    CursorImage animation;
    std::size_t stepPixels = 0;
    for (std::uint32_t step = 0; step < stepCount; ++step)
    {
        const std::uint32_t index = order.empty() ? step : order[step];
        if (index >= frameCount)
        {
            return Fail(error, "the sequence names a frame that does not exist");
        }
        const Picture& picture = frames[index];
        // Steps copy their frames, so a frame shown repeatedly counts each time. 4096 steps of a
        // 32 by 32 frame come to 4194304 pixels, just within the limit.
        stepPixels += picture.frame.pixels.size();
        if (stepPixels > kMostCursorPixels)
        {
            return Fail(error, "the animation is too large");
        }
        animation.frames.push_back(picture.frame);
        // Rates are in sixtieths of a second.
        const std::uint64_t jiffies = delays.empty() ? displayRate : delays[step];
        // A rate of 10 gives 10000 / 60 = 166 ms. The product is taken in 64 bits, and the result
        // is capped to fit a DWORD.
        animation.frames.back().delayMs =
            static_cast<DWORD>(std::min<std::uint64_t>(jiffies * 1000 / 60, 0xFFFFFFFFu));
        if (step == 0)
        {
            animation.hotspot = picture.hotspot;
        }
    }
    cursor = std::move(animation);
    return true;
}
bool ReadCursor(const std::uint8_t* data, std::size_t size, int preferredSize, CursorImage& cursor,
                const char*& error)
{
    if (data == nullptr || size > kMostCursorFileBytes)
    {
        return Fail(error, data == nullptr ? "no data" : "the file is too large");
    }
    const Bytes bytes(data, size);
    if (bytes.Tag(0, "RIFF"))
    {
        return bytes.Tag(8, "ACON") ? DecodeAnimation(bytes, preferredSize, cursor, error)
                                    : Fail(error, "not an animated cursor");
    }
    Picture picture;
    if (!DecodeIconFile(bytes, preferredSize, picture, error))
    {
        return false;
    }
    CursorImage image;
    image.hotspot = picture.hotspot;
    image.frames.push_back(std::move(picture.frame));
    cursor = std::move(image);
    return true;
}
} // namespace

bool ReadCursorFile(const std::uint8_t* data, std::size_t size, int preferredSize, CursorImage& cursor,
                    std::string* error)
{
    const char* reason = nullptr;
    // Each path that answers false has gone through Fail, so reason is not null when it is copied
    // below.
    if (ReadCursor(data, size, preferredSize, cursor, reason))
    {
        return true;
    }
    if (error != nullptr)
    {
        *error = reason;
    }
    return false;
}
} // namespace wl
