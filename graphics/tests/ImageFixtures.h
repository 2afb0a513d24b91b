#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Orvik::Graphics::Testing
{
// A PNG file written with libpng: rows of packed samples as the colour type
// and depth lay them out; the palette and the tRNS entries when given.
struct PNGFixture
{
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<png_byte> transparentIndices;
    bool transparentColor = false;
    png_color_16 transparent{};
    // Only the signature and the header chunks.
    bool headerOnly = false;
};

inline bool WritePNG(const std::string& path, const PNGFixture& fixture)
{
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fixture.width), static_cast<png_uint_32>(fixture.height),
                 fixture.depth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty())
    {
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    }
    if (!fixture.transparentIndices.empty())
    {
        png_set_tRNS(png, info, fixture.transparentIndices.data(),
                     static_cast<int>(fixture.transparentIndices.size()), nullptr);
    }
    else if (fixture.transparentColor)
    {
        png_set_tRNS(png, info, nullptr, 0, &fixture.transparent);
    }
    png_write_info(png, info);
    if (fixture.headerOnly)
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return true;
    }
    std::vector<png_bytep> rows;
    for (const auto& row : fixture.rows)
    {
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

// A solid 8-bit RGBA image.
inline PNGFixture SolidRGBA(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a)
{
    PNGFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < height; ++y)
    {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < width; ++x)
        {
            row.insert(row.end(), {r, g, b, a});
        }
        fixture.rows.push_back(row);
    }
    return fixture;
}

// A PNG chunk: big-endian length, type, data and the CRC-32 of type and data.
inline std::string PNGChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    for (const int shift : {24, 16, 8, 0})
    {
        chunk += static_cast<char>((data.size() >> shift) & 0xFF);
    }
    chunk += type + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 4; i < chunk.size(); ++i)
    {
        crc ^= static_cast<std::uint8_t>(chunk[i]);
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (const int shift : {24, 16, 8, 0})
    {
        chunk += static_cast<char>((crc >> shift) & 0xFF);
    }
    return chunk;
}

// A PNG whose header declares an 8-bit RGBA image of the size, followed by
// a private chunk of padding bytes and an image data chunk of the bytes
// given (too few for the first row when they are few): a header that lies.
inline std::string LyingPNG(std::uint32_t width, std::uint32_t height, std::size_t padding,
                            const std::string& imageData)
{
    std::string header;
    for (const std::uint32_t side : {width, height})
    {
        for (const int shift : {24, 16, 8, 0})
        {
            header += static_cast<char>((side >> shift) & 0xFF);
        }
    }
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string file("\x89PNG\r\n\x1a\n", 8);
    file += PNGChunk("IHDR", header);
    if (padding > 0)
    {
        file += PNGChunk("prVt", std::string(padding, 'p'));
    }
    return file + PNGChunk("IDAT", imageData) + PNGChunk("IEND", "");
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return written;
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* const file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        {
            bytes.append(buffer, n);
        }
        std::fclose(file);
    }
    return bytes;
}
} // namespace Orvik::Graphics::Testing
