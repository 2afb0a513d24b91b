#include "skin/model/MayOpenWithShell.h"

#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Orvik::AppEngine::Testing
{
namespace
{
struct CTargetCase
{
    std::string text;
    bool admitted;
};

TEST(OpenUrlCheckTest, OnlyWebAddressesAndPlainDocumentsInsideTheFoldersPass)
{
    TestSupport::CTempFolder inside;
    TestSupport::CTempFolder outside;
    const std::string document = inside.File("notes.txt");
    std::ofstream(document) << "text";
    const std::string desktop = inside.File("launch.desktop");
    std::ofstream(desktop) << "[Desktop Entry]";
    const std::string script = inside.File("run.sh");
    std::ofstream(script) << "#!/bin/sh";
    ::chmod(script.c_str(), 0755);
    const std::string link = inside.File("alias.txt");
    std::filesystem::create_symlink(desktop, link);
    const std::string sub = inside.File("sub");
    std::filesystem::create_directory(sub);
    System::CAllowedFolders folders;
    folders.AddReadFolder(inside.Path().c_str());

    const CTargetCase cases[] = {
        {"https://example.org/page?q=1", true},
        {"HTTP://example.org", true},
        {"mailto:someone@example.org", true},
        {document, true},
        {sub, true},
        {"file:///bin/sh", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"-h", false},
        {"https://example.org/a\nb", false},
        {"https://example.org/\x7f", false},
        {desktop, false},
        {link, false},
        {script, false},
        {outside.Path(), false},
        {"/bin/sh", false},
        {inside.File("missing.txt"), false},
        {"", false},
    };
    for (const CTargetCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MayOpenWithShell(c.text.c_str(), folders), c.admitted);
    }
    EXPECT_FALSE(MayOpenWithShell(nullptr, folders));
}
} // namespace
} // namespace Orvik::AppEngine::Testing
