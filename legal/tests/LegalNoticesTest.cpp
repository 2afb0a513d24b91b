#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so two missing files would
// compare equal.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The standard output of a command without quoting needs.
std::string Run(const std::string& command)
{
    // The deleter closes the pipe on every way out and is not called when popen gave null. The
    // exit status is dropped and error text discarded, so a caller judges a command by its output
    // alone. For dpkg this matters: it complains about each path it does not know and still prints
    // the ones it does.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    std::size_t read = 0;
    // A pipe that failed to open skips the loop and leaves the output empty.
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
        // Other entries, such as the module's own soname, are bracketed too, so the tag decides
        // before the bracket counts.
        const std::size_t open =
            line.find("(NEEDED)") != std::string::npos ? line.find('[') : std::string::npos;
        const std::size_t close = line.rfind(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
        {
            // Drops both brackets: in "[libz.so.1]" they are 10 apart, which leaves the 9
            // characters between them.
            names.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return names;
}

// Where the dynamic linker finds the library: "\tlibz.so.1 (libc6,x86-64) => /lib/...".
std::string LibraryPath(const std::string& name)
{
    // Kept for the whole run, so ldconfig is started once however many libraries are looked up.
    static const std::vector<std::string> cache = Lines(Run("ldconfig -p"));
    for (const std::string& line : cache)
    {
        const std::size_t arrow = line.find(" => ");
        // The arrow test has to come first: a line with an arrow has a character that is not
        // blank, while on a blank line the search would give npos and compare would throw. The
        // space added to the name makes it match whole, so "libz.so.1" does not take the line of
        // "libz.so.1.3".
        if (arrow != std::string::npos && line.find("x86-64") != std::string::npos &&
            line.compare(line.find_first_not_of(" \t"), name.size() + 1, name + " ") == 0)
        {
            return line.substr(arrow + 4);
        }
    }
    return {};
}

// The Debian package that installed each file, empty where none did. dpkg
// knows a file under the path it was packaged with, which a merged /usr may
// differ from. One query answers for every file: each dpkg run reads its
// whole database.
std::vector<std::string> OwningPackages(const std::vector<std::string>& paths)
{
    std::vector<std::vector<std::string>> candidates;
    std::string command = "dpkg -S";
    for (const std::string& path : paths)
    {
        std::error_code error;
        // With an error code canonical does not throw; for a path that does not exist it gives an
        // empty one, which is left out below.
        const std::string real = fs::canonical(path, error).string();
        // This reference holds only until the next emplace_back on the outer vector, so it must
        // not be kept past this round.
        std::vector<std::string>& tried = candidates.emplace_back();
        for (const std::string& candidate : {path, real})
        {
            if (!candidate.empty())
            {
                tried.push_back(candidate);
            }
        }
        // The count is taken before the loop because the loop appends to the same vector; it would
        // not end otherwise. Each path gains its counterpart: "/lib/libz.so.1" adds
        // "/usr/lib/libz.so.1", and "/usr/include/httplib.h" adds "/include/httplib.h", since
        // cutting 4 characters keeps the slash.
        for (std::size_t i = 0, known = tried.size(); i < known; ++i)
        {
            tried.push_back(tried[i].starts_with("/usr/") ? tried[i].substr(4) : "/usr" + tried[i]);
        }
        for (const std::string& candidate : tried)
        {
            command += " '" + candidate + "'";
        }
    }
    // "package:arch: path" or "package: path"; diversions say more.
    std::map<std::string, std::string> owners;
    for (const std::string& line : Lines(Run(command)))
    {
        // The colon before the architecture has no space after it, so in "zlib1g:amd64:
        // /usr/lib/libz.so.1" the first match is the one before the path.
        const std::size_t end = line.find(": ");
        if (end == std::string::npos || line.starts_with("diversion"))
        {
            continue;
        }
        const std::string package = line.substr(0, end);
        // Cuts "zlib1g:amd64" to "zlib1g"; a name without an architecture stays whole. The first
        // owner reported for a path is kept.
        owners.emplace(line.substr(end + 2), package.substr(0, package.find(':')));
    }
    std::vector<std::string> packages;
    for (const std::vector<std::string>& tried : candidates)
    {
        // One entry is added per path even when no owner turns up, because callers match the
        // result to their paths by index.
        std::string& package = packages.emplace_back();
        for (const std::string& candidate : tried)
        {
            // Candidates are tried in the order they were added: the path as given, its resolved
            // form, then the counterparts under the other prefix.
            if (const auto owner = owners.find(candidate); owner != owners.end())
            {
                package = owner->second;
                break;
            }
        }
    }
    return packages;
}

const fs::path& LegalFolder()
{
    // The folder is looked for next to the module under test, so the tests see the notices as they
    // are laid out with that module.
    static const fs::path folder = fs::path(ORVIK_LEGAL_MODULE).parent_path() / "Halcyra data" / "Legal";
    return folder;
}

// The package's notice ships, as Debian's copyright file has it.
void ExpectNotice(const std::string& package, const std::string& why)
{
    // Adds the library to each failure message below. The fatal assertions leave only this
    // function, so a caller's loop goes on to the next library.
    SCOPED_TRACE(why);
    ASSERT_FALSE(package.empty()) << "no Debian package owns it";
    const fs::path shipped = LegalFolder() / (package + ".copyright");
    ASSERT_TRUE(fs::exists(shipped)) << shipped << " is missing";
    EXPECT_EQ(ReadFile(shipped), ReadFile("/usr/share/doc/" + package + "/copyright")) << shipped;
}

TEST(LegalNotices, EveryLibraryTheModuleNeedsHasItsPackagesNotice)
{
    const std::vector<std::string> needed = NeededLibraries();
    // Without entries the loops below would have nothing to check.
    ASSERT_FALSE(needed.empty()) << "readelf found no NEEDED entries in " ORVIK_LEGAL_MODULE;
    std::vector<std::string> paths;
    for (const std::string& library : needed)
    {
        paths.push_back(LibraryPath(library));
        // Stops here, as a library without a path would only show up later as one without a
        // package.
        ASSERT_FALSE(paths.back().empty()) << library << " is not known to the dynamic linker";
    }
    const std::vector<std::string> owners = OwningPackages(paths);
    for (std::size_t i = 0; i < needed.size(); ++i)
    {
        ExpectNotice(owners[i], needed[i] + " from " + paths[i]);
    }
    // A known answer for the whole chain of lookups: the C library's package has to be among the
    // owners.
    EXPECT_TRUE(std::set<std::string>(owners.begin(), owners.end()).count("libc6"));
}

// What the module takes in without a NEEDED entry: header libraries and a
// library the window layer loads when it runs.
TEST(LegalNotices, StaticHeaderOnlyAndLoadedLibrariesHaveTheirPackagesNotice)
{
    // The headers have fixed paths, while the loaded library is looked up like a needed one. If
    // that lookup finds nothing, the empty path yields no candidates, and the part fails for want
    // of a package.
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"cpp-httplib", "/usr/include/httplib.h"},
        {"Eigen", "/usr/include/eigen3/Eigen/Core"},
        {"Boost.Unordered", "/usr/include/boost/unordered_map.hpp"},
        {"utfcpp", "/usr/include/utf8cpp/utf8.h"},
        {"libxkbcommon", LibraryPath("libxkbcommon.so.0")},
    };
    std::vector<std::string> files;
    for (const auto& part : parts)
    {
        files.push_back(part.second);
    }
    const std::vector<std::string> owners = OwningPackages(files);
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        ExpectNotice(owners[i], parts[i].first + " (" + parts[i].second + ")");
    }
}

// The script library is built from Debian's source package, whose notice ships.
TEST(LegalNotices, TheScriptLibrarysSourcePackageNoticeShips)
{
    const std::string notice = ReadFile(ORVIK_LEGAL_ANGELSCRIPT_COPYRIGHT);
    // An empty source would equal a shipped file that is missing, so it has to be ruled out before
    // the comparison.
    ASSERT_FALSE(notice.empty()) << ORVIK_LEGAL_ANGELSCRIPT_COPYRIGHT;
    EXPECT_EQ(ReadFile(LegalFolder() / "angelscript.copyright"), notice);
}

TEST(LegalNotices, TheProjectsOwnLicenceAndXercesNoticeShip)
{
    const std::string license = ReadFile(ORVIK_LEGAL_LICENSE);
    // This also fails for a licence that could not be read, since empty text has no such start.
    EXPECT_TRUE(license.starts_with("MIT License"));
    EXPECT_EQ(ReadFile(LegalFolder() / "LICENSE"), license);
    const std::string notice = ReadFile("/usr/share/doc/libxerces-c3.2/NOTICE");
    ASSERT_FALSE(notice.empty());
    EXPECT_EQ(ReadFile(LegalFolder() / "libxerces-c3.2.NOTICE"), notice);
}
} // namespace
