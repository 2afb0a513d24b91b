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
// factory default skin is a test skin and whose shipped default skin stays
// beside it as "factory.xml" (with the shipped model files it reads and the
// shipped about box), with
// home and settings folders of its own. Every test of a suite loads this copy, since a process cannot load
// two copies of the module one after the other (their static TLS blocks are not given back).
class CTestModuleCopy
{
public:
    static const char* Path() { return Instance().m_module.c_str(); }
    // The shipped default skin, inside the copy's factory skins folder.
    static std::string FactorySkin() { return (Instance().m_skins / "factory.xml").string(); }
    // A factory preset file the build made, by name.
    static std::string FactoryPreset(const std::string& name)
    {
        return (std::filesystem::path(ORVIK_VST2_MODULE).parent_path() / "Halcyra data" / "Presets" /
                (name + ".preset"))
            .string();
    }

private:
    CTestModuleCopy()
        : m_root(std::filesystem::temp_directory_path() / ("halcyra-module-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_root);
        m_skins = m_root / "module" / "Halcyra data" / "Skins";
        const fs::path& skins = m_skins;
        for (const char* folder : {"Model", "Skins", "Presets", "About", "Legal"})
            fs::create_directories(m_root / "module" / "Halcyra data" / folder);
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "config");
        m_module = m_root / "module" / "Halcyra.so";
        fs::copy_file(ORVIK_VST2_MODULE, m_module);
        const fs::path shipped = fs::path(ORVIK_VST2_MODULE).parent_path() / "Halcyra data";
        fs::copy_file(shipped / "Skins" / "default.xml", skins / "factory.xml");
        fs::copy(shipped / "Skins" / "default", skins / "default", fs::copy_options::recursive);
        for (const char* folder : {"Model", "About"})
            fs::copy(shipped / folder, m_root / "module" / "Halcyra data" / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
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
    std::filesystem::path m_skins;
};
} // namespace OrvikExt::VSTPlugin::Tests
