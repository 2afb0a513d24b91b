#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace OrvikExt::VSTPlugin::Tests
{
// The size of the factory default skin of the module copy.
constexpr int kTestSkinWidth = 400;
constexpr int kTestSkinHeight = 250;

// The built module copied once per run into a folder of its own, whose
// factory default skin is a test skin, with home and settings folders of its
// own. Every test of a suite loads this copy, since a process cannot load two copies of the
// module one after the other (their static TLS blocks are not given back).
class CTestModuleCopy
{
public:
    static const char* Path() { return Instance().m_module.c_str(); }

private:
    CTestModuleCopy()
        : m_root(std::filesystem::temp_directory_path() / ("halcyra-module-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_root);
        const fs::path skins = m_root / "module" / "Halcyra data" / "Skins";
        for (const char* folder : {"Model", "Skins", "Presets", "About", "Legal"})
            fs::create_directories(m_root / "module" / "Halcyra data" / folder);
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "config");
        m_module = m_root / "module" / "Halcyra.so";
        fs::copy_file(ORVIK_VST2_MODULE, m_module);
        std::ofstream(skins / "default.xml")
            << "<SKIN width=\"" << kTestSkinWidth << "\" height=\"" << kTestSkinHeight
            << "\" background_color=\"#203040\"><WIDGET width=\"20\" height=\"20\" "
            << "background_color=\"#FF0000\"/></SKIN>";
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    }
    ~CTestModuleCopy() { std::filesystem::remove_all(m_root); }

    static CTestModuleCopy& Instance()
    {
        static CTestModuleCopy copy;
        return copy;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_module;
};
} // namespace OrvikExt::VSTPlugin::Tests
