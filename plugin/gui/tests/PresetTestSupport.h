#pragma once

#include "plugin/gui/controller/SkinPaths.h"
#include "plugin/gui/tests/SkinGUITestSupport.h"

#include "windowing/core/Messages.h"
#include "windowing/headless/SpyRecorder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
// A connected controller over a real plug-in whose parameter 1 tells which
// preset was loaded; message boxes are counted by their caption.
class PresetTest : public SkinGUITest
{
protected:
    void SetUp() override
    {
        SkinGUITest::SetUp();
        Connect();
    }

    // Ends with '/'.
    std::string UserPresets() const { return roots.UserPresets(); }
    double Param() { return (*plugin->adapters)[1].GetValue(); }
    void SetParam(double value) { (*plugin->adapters)[1].SetValue(value); }

    // A preset file written by the plug-in with parameter 1 at the value;
    // the current preset and the parameter are left as they were.
    std::string WritePreset(const std::string& path, double value)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const double before = Param();
        const std::unique_ptr<char[]> current(plugin->internals->GetPresetFilePath());
        SetParam(value);
        EXPECT_TRUE(plugin->internals->SavePreset(path.c_str(), nullptr)) << path;
        SetParam(before);
        plugin->internals->SetPresetFilePath(current.get());
        gui->UpdateCurrentPresetInfo();
        return path;
    }

    // Marks the preset modified as an edit would.
    void MarkModified()
    {
        gui->SetPresetSkinFile((UserSkins() + "edit" + std::to_string(++m_edits) + ".xml").c_str());
        ASSERT_TRUE(gui->IsPresetModified());
    }

    int Boxes(const char* caption) { return spy.Count(caption, wl::WM_CREATE); }

    bool LastArgumentsHold(const std::string& argument)
    {
        const std::vector<std::vector<std::string>> recorded = chooser->Recorded();
        return !recorded.empty() &&
               std::find(recorded.back().begin(), recorded.back().end(), argument) != recorded.back().end();
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    wl::headless::SpyRecorder spy;

private:
    int m_edits = 0;
};
} // namespace Orvik::Audio::Plugin::Testing
