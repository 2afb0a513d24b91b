#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The standard output of a command without quoting needs.
std::string Run(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    std::size_t read = 0;
    while (pipe && (read = std::fread(buffer, 1, sizeof(buffer), pipe.get())) > 0)
    {
        output.append(buffer, read);
    }
    return output;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// The libraries in the module's dynamic section, as readelf shows them:
// " 0x... (NEEDED)  Shared library: [libz.so.1]".
std::vector<std::string> NeededLibraries()
{
    std::vector<std::string> names;
    for (const std::string& line : Lines(Run("readelf -d '" ORVIK_LEGAL_MODULE "'")))
    {
        const std::size_t open =
            line.find("(NEEDED)") != std::string::npos ? line.find('[') : std::string::npos;
        const std::size_t close = line.rfind(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
        {
            names.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return names;
}

// Where the dynamic linker finds the library: "\tlibz.so.1 (libc6,x86-64) => /lib/...".
std::string LibraryPath(const std::string& name)
{
    static const std::vector<std::string> cache = Lines(Run("ldconfig -p"));
    for (const std::string& line : cache)
    {
        const std::size_t arrow = line.find(" => ");
        if (arrow != std::string::npos && line.find("x86-64") != std::string::npos &&
            line.compare(line.find_first_not_of(" \t"), name.size() + 1, name + " ") == 0)
        {
            return line.substr(arrow + 4);
        }
    }
    return {};
}

// The Debian package that installed the file: dpkg knows it under the path
// it was packaged with, which a merged /usr may differ from.
std::string OwningPackage(const std::string& path)
{
    std::error_code error;
    const std::string real = fs::canonical(path, error).string();
    std::vector<std::string> candidates = {path, real};
    for (const std::string& candidate : {path, real})
    {
        if (candidate.starts_with("/usr/"))
        {
            candidates.push_back(candidate.substr(4));
        }
        else if (!candidate.empty())
        {
            candidates.push_back("/usr" + candidate);
        }
    }
    for (const std::string& candidate : candidates)
    {
        for (const std::string& line : Lines(Run("dpkg -S '" + candidate + "'")))
        {
            // "package:arch: path" or "package: path"; diversions say more.
            const std::size_t end = line.find(": ");
            if (end == std::string::npos || line.starts_with("diversion"))
            {
                continue;
            }
            std::string package = line.substr(0, end);
            return package.substr(0, package.find(':'));
        }
    }
    return {};
}

const fs::path& LegalFolder()
{
    static const fs::path folder = fs::path(ORVIK_LEGAL_MODULE).parent_path() / "Halcyra data" / "Legal";
    return folder;
}

// The package's notice ships, as Debian's copyright file has it.
void ExpectNotice(const std::string& package, const std::string& why)
{
    SCOPED_TRACE(why);
    ASSERT_FALSE(package.empty()) << "no Debian package owns it";
    const fs::path shipped = LegalFolder() / (package + ".copyright");
    ASSERT_TRUE(fs::exists(shipped)) << shipped << " is missing";
    EXPECT_EQ(ReadFile(shipped), ReadFile("/usr/share/doc/" + package + "/copyright")) << shipped;
}

TEST(LegalNotices, EveryLibraryTheModuleNeedsHasItsPackagesNotice)
{
    const std::vector<std::string> needed = NeededLibraries();
    ASSERT_FALSE(needed.empty()) << "readelf found no NEEDED entries in " ORVIK_LEGAL_MODULE;
    std::set<std::string> packages;
    for (const std::string& library : needed)
    {
        const std::string path = LibraryPath(library);
        ASSERT_FALSE(path.empty()) << library << " is not known to the dynamic linker";
        const std::string package = OwningPackage(path);
        ExpectNotice(package, library + " from " + path);
        packages.insert(package);
    }
    EXPECT_TRUE(packages.count("libc6"));
}

// What the module takes in without a NEEDED entry: static archives, header
// libraries and a library the window layer loads when it runs.
TEST(LegalNotices, StaticHeaderOnlyAndLoadedLibrariesHaveTheirPackagesNotice)
{
    const std::string multiarch = "/usr/lib/x86_64-linux-gnu/";
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"AngelScript", multiarch + "libangelscript.a"},
        {"AngelScript add-ons", multiarch + "libangelscript-addon.a"},
        {"cpp-httplib", "/usr/include/httplib.h"},
        {"Eigen", "/usr/include/eigen3/Eigen/Core"},
        {"Boost.Unordered", "/usr/include/boost/unordered_map.hpp"},
        {"utfcpp", "/usr/include/utf8cpp/utf8.h"},
        {"libxkbcommon", LibraryPath("libxkbcommon.so.0")},
    };
    for (const auto& [name, file] : parts)
    {
        ExpectNotice(OwningPackage(file), name + " (" + file + ")");
    }
}

TEST(LegalNotices, TheProjectsOwnLicenceAndXercesNoticeShip)
{
    const std::string license = ReadFile(ORVIK_LEGAL_LICENSE);
    EXPECT_TRUE(license.starts_with("MIT License"));
    EXPECT_EQ(ReadFile(LegalFolder() / "LICENSE"), license);
    const std::string notice = ReadFile("/usr/share/doc/libxerces-c3.2/NOTICE");
    ASSERT_FALSE(notice.empty());
    EXPECT_EQ(ReadFile(LegalFolder() / "libxerces-c3.2.NOTICE"), notice);
}
} // namespace
