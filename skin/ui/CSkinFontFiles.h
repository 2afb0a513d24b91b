#pragma once

#include "foundation/core/IDestroy.h"

#include <set>
#include <string>

namespace Orvik::AppEngine
{
class ISkinUI;

// The private font files one skin loaded: one counted reference of the
// window layer per file, taken only by a load that succeeded and released
// when the skin clears (the skin owns this record). Another skin or plug-in
// instance holding the same file keeps its own reference, so the font stays
// usable there.
class CSkinFontFiles : public Core::IDestroy
{
public:
    // The record of the skin, made and handed to it at the first call.
    static CSkinFontFiles& For(ISkinUI& skin);

    CSkinFontFiles(const CSkinFontFiles&) = delete;
    CSkinFontFiles& operator=(const CSkinFontFiles&) = delete;
    ~CSkinFontFiles() override;

    // Takes the skin's reference to the file (the path as resolved); true
    // when the skin holds the font afterwards, also when it already did.
    bool Load(const std::string& path);
    std::size_t GetCount() const { return m_files.size(); }

private:
    explicit CSkinFontFiles(ISkinUI& skin) : m_skin(skin) {}

    ISkinUI& m_skin;
    std::set<std::string> m_files;
};
} // namespace Orvik::AppEngine
