#pragma once

#include "plugin/IPreset.h"

#include <string>

namespace Orvik::Audio::Plugin
{
class CAudioPluginInternals;

// A preset file of a presets list: its path, its name (the file name
// without extension) and its combined index.
class CXMLPresetFile : public virtual IPreset
{
public:
    explicit CXMLPresetFile(CAudioPluginInternals* internals) : m_internals(internals) {}

    const char* GetName() const override { return m_name.c_str(); }
    bool Load() override { return Load(nullptr); }
    // Loads the file in the context (null: "Preset") as the preset at its index.
    bool Load(const char* context);
    const std::string& GetPath() const override { return m_path; }
    int GetIndex() const { return m_index; }
    void SetIndexAndPath(int index, const std::string& path);

private:
    CAudioPluginInternals* m_internals;
    std::string m_path;
    std::string m_name;
    int m_index = -1;
};
} // namespace Orvik::Audio::Plugin
