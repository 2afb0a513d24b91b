/*
 * Translates between the words used in skins and the numbers the program works with, and formats
 * numbers as text. The word lookups are linear searches through constant tables, compare
 * case-sensitively and fall back to a fixed result for null or unknown words. The functions keep
 * no changing state.
 */
#include "skin/ui/Vocabularies.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace Orvik::AppEngine
{
int ParseBlendMode(const char* word)
{
    // The numbers do not follow the order of the rows, so each word must keep its own number when
    // rows are moved or added.
    static constexpr std::pair<const char*, int> kModes[] = {
        {"clear", 0},       {"src", 1},         {"dst", 6},         {"src_over", 2},     {"dst_over", 7},
        {"src_in", 3},      {"dst_in", 8},      {"src_out", 4},     {"dst_out", 9},      {"src_atop", 5},
        {"dst_atop", 10},   {"xor", 11},        {"plus", 12},       {"multiply", 14},    {"screen", 15},
        {"overlay", 16},    {"darken", 17},     {"lighten", 18},    {"color_dodge", 19}, {"color_burn", 20},
        {"hard_light", 21}, {"soft_light", 22}, {"difference", 23}, {"exclusion", 24},   {"hue", 25},
        {"saturation", 26}, {"color", 27},      {"value", 28}};
    for (const auto& [name, mode] : kModes)
    {
        if (word != nullptr && std::strcmp(word, name) == 0)
            return mode;
    }
    // Null and unknown words blend as "src_over".
    return 2;
}

int ParseSystemCursorName(const char* name)
{
    static constexpr std::pair<const char*, int> kCursors[] = {
        {"normal", 0},       {"hand", 1},          {"cross", 2}, {"size", 5}, {"size_h", 6}, {"size_v", 7},
        {"size_up_left", 8}, {"size_up_right", 9}, {"wait", 3},  {"no", 10},  {"Ibeam", 12}, {"working", 11},
        {"up", 4},           {"open_hand", 13}};
    for (const auto& [word, kind] : kCursors)
    {
        if (name != nullptr && std::strcmp(name, word) == 0)
            return kind;
    }
    // -1 is no cursor's number, so callers can tell an unknown name from "normal", which is 0.
    return -1;
}

const char* GetNamedKeyName(GUI::Keys::EVirtualKey key)
{
    // Indexed by the key's numeric value, so the order must match EVirtualKey: "Enter" is at 1 and
    // "F1" at 18. A key added after F20 needs both a new entry and a higher bound below.
    static constexpr const char* kNames[] = {
        "",       "Enter",     "Space",     "Tab",       "Esc",        "Shift", "Alt",  "Cmd",
        "Ctrl",   "ArrowUp",   "ArrowDown", "ArrowLeft", "ArrowRight", "PgUp",  "PgDn", "Insert",
        "Delete", "Backspace", "F1",        "F2",        "F3",         "F4",    "F5",   "F6",
        "F7",     "F8",        "F9",        "F10",       "F11",        "F12",   "F13",  "F14",
        "F15",    "F16",       "F17",       "F18",       "F19",        "F20"};
    return key >= 1 && key <= GUI::Keys::kF20 ? kNames[key] : "";
}

std::string FormatNumber(double value, bool fixed)
{
    // Room for the longest fixed text: a sign, 309 integer digits, the point
    // and 20 decimals. Character conversion ignores the process's locale.
    constexpr int kPrecision = 20;
    std::array<char, 1 + 309 + 1 + kPrecision + 1> text;
    // The precision means decimals in fixed form but significant digits in general form, which
    // also drops trailing zeros: 0.5 gives "0.5" in general form and "0.5" followed by 19 more
    // zeros in fixed form.
    const std::to_chars_result written =
        std::to_chars(text.data(), text.data() + text.size(), value,
                      fixed ? std::chars_format::fixed : std::chars_format::general, kPrecision);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(text.data(), written.ptr);
}
} // namespace Orvik::AppEngine
