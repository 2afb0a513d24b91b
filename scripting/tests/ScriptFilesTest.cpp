/*
 * Runs small scripts against real folders to check which paths a script may open, change or
 * include. The fixture lays out three folders and a symbolic link on disk and then hands the
 * engine the two admitted ones; the tests build script code around absolute test paths and compare
 * the text that Evaluate returns. Since a script's return value alone can't prove that nothing
 * happened, two tests also look at the disk afterwards. The tests run under both bindings.
 */
#include "scripting/guards/ScriptLimits.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Orvik::AngelScriptEngine
{
namespace
{
using Testing::EBinding;
using Testing::kError;

// A writable folder, a read-only one and one outside both, with a link
// from the writable folder to the outside one.
class ScriptFiles : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        CScriptTest::SetUp();
        for (const char* folder : {"inside", "readonly", "outside"})
        {
            std::filesystem::create_directory(root.File(folder));
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before a script looks for it.
            std::ofstream(root.File(folder) + "/present.txt") << "text of " << folder << "\n";
        }
        std::filesystem::create_directory_symlink(root.File("outside"), root.File("inside/link"));
        // "outside" goes into neither list, so a path that ends up there must be refused however
        // it is spelled. A write folder admits reading too: the "r" row for inside/present.txt
        // expects 0.
        System::CAllowedFolders folders;
        folders.AddWriteFolder(root.File("inside").c_str());
        folders.AddReadFolder(root.File("readonly").c_str());
        engine.SetAllowedFolders(folders);
    }

    std::string In(const char* name) const { return root.File(name); }

    TestSupport::CTempFolder root;
};

TEST_P(ScriptFiles, FilesOpenOnlyWhereTheFoldersAdmit)
{
    const struct
    {
        const char* path;
        const char* mode;
        // What the script's open returns: 0 when the file opened, -1 when it was refused.
        int result;
    } cases[] = {
        {"inside/present.txt", "r", 0},
        {"readonly/present.txt", "r", 0},
        {"outside/present.txt", "r", -1},
        {"inside/../outside/present.txt", "r", -1},
        {"inside/link/present.txt", "r", -1},
        {"inside/written.txt", "w", 0},
        {"readonly/written.txt", "w", -1},
        {"readonly/present.txt", "a", -1},
        {"outside/written.txt", "w", -1},
        {"inside/present.txt", "r+", -1},
        {"inside/pipe", "r", -1},
        {"inside/pipe", "w", -1},
        {"inside/pipe", "a", -1},
        {"inside", "r", -1},
    };
    // The pipe has to exist before the loop, since three rows name it. Opening a FIFO normally
    // waits for the other end, so a refusal must come without such a wait, which the Blocked check
    // at the end confirms.
    const TestSupport::CWatchedFifo pipe(In("inside/pipe"));
    for (const auto& [path, mode, result] : cases)
    {
        const std::string code = "file f; return formatInt(f.open(\"" + In(path) + "\", \"" + mode + "\"));";
        EXPECT_EQ(Evaluate(code.c_str()), std::to_string(result)) << path << " " << mode << "\n" << log.All();
    }
    // A result of -1 would not reveal a file that was created before the refusal, so the disk is
    // checked as well.
    EXPECT_FALSE(std::filesystem::exists(In("readonly/written.txt")));
    EXPECT_FALSE(std::filesystem::exists(In("outside/written.txt")));
    EXPECT_FALSE(pipe.Blocked());
}

TEST_P(ScriptFiles, AdmittedFilesReadAndWrite)
{
    // The writer is closed before a second file object reads the path, so the text has left its
    // buffer. The line comes back with its newline.
    const std::string code = "file f; f.open(\"" + In("inside/out.txt") +
                             "\", \"w\"); f.writeString(\"line\\n\"); f.close();"
                             "file g; g.open(\"" +
                             In("inside/out.txt") + "\", \"r\"); return g.readLine();";
    EXPECT_EQ(Evaluate(code.c_str()), "line\n");
}

TEST_P(ScriptFiles, FileSystemChangesOnlyWritableFolders)
{
    // Put before each row's code, so a row starts with a new filesystem object.
    const std::string fs = "filesystem fs; ";
    const struct
    {
        std::string code;
        // The row's answer as text. Queries on a path that isn't admitted answer as if nothing
        // were there: isDir gives "none" for the existing outside folder, and its list of files
        // has length 0 although present.txt lies in it.
        const char* result;
    } cases[] = {
        {"return formatInt(fs.makeDir(\"" + In("inside/new") + "\"));", "0"},
        {"return formatInt(fs.makeDir(\"" + In("readonly/new") + "\"));", "-1"},
        {"return formatInt(fs.deleteFile(\"" + In("outside/present.txt") + "\"));", "-1"},
        {"return formatInt(fs.deleteFile(\"" + In("readonly/present.txt") + "\"));", "-1"},
        {"return formatInt(fs.move(\"" + In("inside/present.txt") + "\", \"" + In("outside/moved.txt") +
             "\"));",
         "-1"},
        {"return formatInt(fs.copyFile(\"" + In("outside/present.txt") + "\", \"" + In("inside/copy.txt") +
             "\"));",
         "-1"},
        {"return formatInt(fs.copyFile(\"" + In("readonly/present.txt") + "\", \"" + In("inside/copy.txt") +
             "\"));",
         "0"},
        {"return formatInt(fs.getSize(\"" + In("outside/present.txt") + "\"));", "-1"},
        {"return fs.isDir(\"" + In("outside") + "\") ? \"dir\" : \"none\";", "none"},
        {"return fs.isDir(\"" + In("inside/link") + "\") ? \"dir\" : \"none\";", "none"},
        {"fs.changeCurrentPath(\"" + In("outside") + "\"); return formatInt(fs.getFiles().length());", "0"},
        {"fs.changeCurrentPath(\"" + In("readonly") + "\"); return formatInt(fs.getFiles().length());", "1"},
        {"fs.changeCurrentPath(\"" + In("inside") +
             "\"); return formatInt(fs.deleteFile(\"../outside/present.txt\"));",
         "-1"},
    };
    // The rows share one set of folders, so earlier ones shape later ones: the count of 1 in
    // "readonly" also relies on the refused deleteFile having left present.txt alone.
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(Evaluate((fs + code).c_str()), result) << code << "\n" << log.All();
    }
    EXPECT_TRUE(std::filesystem::exists(In("outside/present.txt")));
    EXPECT_TRUE(std::filesystem::exists(In("readonly/present.txt")));
}

TEST_P(ScriptFiles, IncludesComeOnlyFromReadableFoldersAndWithinTheirSize)
{
    std::ofstream(In("inside/helper.as")) << "int helper() { return 42; }\n";
    std::ofstream(In("outside/evil.as")) << "int evil() { return 666; }\n";
    // Three characters of comment start, the limit itself and a newline make the file four bytes
    // larger than the limit.
    std::ofstream(In("inside/big.as"))
        << "// " << std::string(GetScriptLimits().scriptFileBytes, 'x') << "\n";
    // Opening and closing the stream leaves a file of zero bytes, which must count as a valid
    // include and not as a failed read.
    std::ofstream(In("inside/empty.as")).close();
    const TestSupport::CWatchedFifo pipe(In("inside/pipe.as"));
    const struct
    {
        const char* include;
        bool builds;
    } cases[] = {
        {"helper.as", true}, {"../outside/evil.as", false}, {"link/evil.as", false},
        {"big.as", false},   {"missing.as", false},         {"empty.as", true},
        {"pipe.as", false},
    };
    for (const auto& [include, builds] : cases)
    {
        // Rows begin with a newly initialised engine. The folders given in SetUp have to outlast
        // this call, because helper.as must still be admitted after it.
        ASSERT_TRUE(engine.Init(&log, true, false));
        engine.SetMessageLog(&log);
        std::ofstream(In("inside/main.as")) << "#include \"" << include << "\"\nint main() { return 1; }\n";
        // Cleared so that the count below covers this row's messages alone.
        log.Clear();
        const bool added = engine.AddScriptFile(In("inside/main.as").c_str(), nullptr);
        // A refusal may come from adding the file or from building it; Build is skipped when
        // adding failed.
        EXPECT_EQ(added && engine.Build(nullptr), builds) << include << "\n" << log.All();
        EXPECT_EQ(log.Count(kError, "Cannot include") == 1, !builds) << include << "\n" << log.All();
    }
    EXPECT_FALSE(engine.AddScriptFile(In("outside/evil.as").c_str(), nullptr))
        << "files of the owner obey the folders too";
    EXPECT_FALSE(engine.AddScriptFile(pipe.Path().c_str(), nullptr));
    EXPECT_FALSE(pipe.Blocked());
}

INSTANTIATE_TEST_SUITE_P(Bindings, ScriptFiles, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
