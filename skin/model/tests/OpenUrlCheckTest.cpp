/*
 * Checks which texts MayOpenWithShell admits: web addresses, plain mail addresses, and folders and
 * certain document types inside the allowed folders. The fixture makes two temporary folders and
 * allows only one of them. A table of cases is run through the function, and a second test checks
 * what is written to stderr on a refusal.
 */
#include "skin/model/MayOpenWithShell.h"

#include "system/CAllowedFolders.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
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

class OpenUrlCheckTest : public ::testing::Test
{
protected:
    OpenUrlCheckTest()
    {
        std::filesystem::create_directory(inside.File("Downloads"));
        // Only inside is allowed. The folder outside exists on disk as well, so its refusal is due
        // to its place and not to its absence.
        folders.AddReadFolder(inside.Path().c_str());
    }

    // A file in the downloads folder, as a skin's download leaves it.
    std::string Download(const std::string& name, const char* text = "x") const
    {
        const std::string path = inside.File("Downloads/" + name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    TestSupport::CTempFolder inside;
    TestSupport::CTempFolder outside;
    System::CAllowedFolders folders;
};

TEST_F(OpenUrlCheckTest, OnlyWebAddressesPlainMailFoldersAndDisplayedDocumentsInsideTheFoldersPass)
{
    const std::string desktop = Download("launch.desktop", "[Desktop Entry]");
    const std::string script = Download("run.sh", "#!/bin/sh");
    // The ending .txt alone would be admitted; the execute permission set next is what makes this
    // file a refused one.
    const std::string executable = Download("tool.txt", "#!/bin/sh");
    ::chmod(executable.c_str(), 0755);
    // Two links with opposite mismatches: this one has a document's ending and leads to a .desktop
    // file, the next has a program's ending and leads to a PDF. Both are refused, so neither the
    // link's name nor its target is enough alone.
    const std::string link = inside.File("alias.txt");
    std::filesystem::create_symlink(desktop, link);
    const std::string disguised = inside.File("manual.exe");
    std::filesystem::create_symlink(Download("manual.pdf"), disguised);

    // Download creates each file while the table is built, so apart from missing.txt those
    // refusals concern the type and not a missing file. Case is ignored in schemes and endings,
    // the last ending decides for manual.pdf.exe, and .pdf alone is a name without an ending. A
    // mail address with a query is refused, as is a web address with a control character.
    const CTargetCase cases[] = {
        {"https://example.org/page?q=1", true},
        {"HTTP://example.org", true},
        {"mailto:someone@example.org", true},
        {"mailto:someone@example.org?attach=/etc/passwd", false},
        {"MAILTO:?to=someone@example.org", false},
        {Download("manual.pdf"), true},
        {Download("REPORT.PDF"), true},
        {Download("notes.txt"), true},
        {Download("page.html"), true},
        {Download("page.htm"), true},
        {Download("picture.png"), true},
        {Download("sound.flac"), true},
        {inside.File("Downloads"), true},
        {inside.Path(), true},
        {Download("setup.exe"), false},
        {Download("tool.jar"), false},
        {script, false},
        {desktop, false},
        {Download("tool.py"), false},
        {Download("setup.msi"), false},
        {Download("tool.AppImage"), false},
        {Download("package.deb"), false},
        {Download("installer.run"), false},
        {Download("archive.zip"), false},
        {Download("letter.docm"), false},
        {Download("tool"), false},
        {Download(".pdf"), false},
        {Download("manual.pdf.exe"), false},
        {executable, false},
        {link, false},
        {disguised, false},
        {"file:///bin/sh", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"-h", false},
        {"https://example.org/a\nb", false},
        {"https://example.org/\x7f", false},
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
    // Tested apart from the table, whose std::string cannot hold a null pointer.
    EXPECT_FALSE(MayOpenWithShell(nullptr, folders));
}

TEST_F(OpenUrlCheckTest, AFileOfAnotherTypeIsRefusedWithOneLine)
{
    const std::string program = Download("setup.exe");
    const std::string document = Download("manual.pdf");
    ::testing::internal::CaptureStderr();
    const bool programAdmitted = MayOpenWithShell(program.c_str(), folders);
    const bool documentAdmitted = MayOpenWithShell(document.c_str(), folders);
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(programAdmitted);
    EXPECT_TRUE(documentAdmitted);
    // Both calls ran during the capture, so a single line break means that the admitted document
    // wrote nothing.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find(program), std::string::npos) << output;
}
} // namespace
} // namespace Orvik::AppEngine::Testing
