/*
 * Checks the functions that normalise, join, split and edit paths. Many of them edit a
 * Core::CCharString in place, and parameterised tests run them over tables of input and expected
 * text; the name functions return new buffers instead, which Take turns into strings and frees.
 * The tables hold the rules: a path is absolute when it starts with a slash, folder names are
 * compared with their case, and the root is neither climbed out of nor stripped away.
 */
#include "foundation/coreutilities/Paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::System
{
namespace
{
// Takes over a new buffer returned by a path function; "<null>" for null.
std::string Take(char* buffer)
{
    // The string is copied before owned frees the buffer with delete[]; null is tested first
    // because a std::string must not be built from it.
    std::unique_ptr<char[]> owned(buffer);
    return buffer != nullptr ? std::string(buffer) : std::string("<null>");
}

struct CInPlaceCase
{
    const char* input;
    const char* expected;
};

class NormalizePathCases : public testing::TestWithParam<CInPlaceCase>
{
};

TEST_P(NormalizePathCases, GivesTheCanonicalForm)
{
    Core::CCharString path(GetParam().input);
    NormalizePath(path);
    EXPECT_STREQ(path.GetCString(), GetParam().expected) << "input: " << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(PathText, NormalizePathCases,
                         testing::Values(CInPlaceCase{"/a//b/", "/a/b"}, CInPlaceCase{"/x/./y/../z", "/x/z"},
                                         CInPlaceCase{"/x/../y", "/y"}, CInPlaceCase{"/..", "/"},
                                         CInPlaceCase{"/../x", "/x"}, CInPlaceCase{"/", "/"},
                                         CInPlaceCase{"///", "/"}, CInPlaceCase{"//srv/share", "/srv/share"},
                                         CInPlaceCase{"a/b/../../c", "c"}, CInPlaceCase{"a/../..", ".."},
                                         CInPlaceCase{"../../a", "../../a"}, CInPlaceCase{"/x", "/x"},
                                         CInPlaceCase{"/x.txt", "/x.txt"}, CInPlaceCase{".", ""},
                                         CInPlaceCase{"", ""}, CInPlaceCase{"Skins\\x.xml", "Skins/x.xml"},
                                         CInPlaceCase{"a\\.\\b\\..\\c\\", "a/c"},
                                         CInPlaceCase{"/abs/with\\backslash", "/abs/with\\backslash"},
                                         CInPlaceCase{"/données/ß/./x", "/données/ß/x"}));

class ToParentFolderCases : public testing::TestWithParam<CInPlaceCase>
{
};

TEST_P(ToParentFolderCases, ClimbsOneFolder)
{
    Core::CCharString path(GetParam().input);
    ToParentFolder(path);
    EXPECT_STREQ(path.GetCString(), GetParam().expected) << "input: " << GetParam().input;
}

// An absolute path stops at the root. A relative one with no folder left to drop gets ".."
// appended, so "a" gives a/.. and the empty path gives "..". A trailing slash does not count as a
// level.
INSTANTIATE_TEST_SUITE_P(PathText, ToParentFolderCases,
                         testing::Values(CInPlaceCase{"/a/b", "/a"}, CInPlaceCase{"/a/b/", "/a"},
                                         CInPlaceCase{"/a", "/"}, CInPlaceCase{"/", "/"},
                                         CInPlaceCase{"a/b", "a"}, CInPlaceCase{"a", "a/.."},
                                         CInPlaceCase{"..", "../.."}, CInPlaceCase{"", ".."}));

struct CJoinCase
{
    const char* path;
    const char* base;
    bool result;
    const char* expected;
};

class MakePathAbsoluteCases : public testing::TestWithParam<CJoinCase>
{
};

TEST_P(MakePathAbsoluteCases, JoinsRelativePathsToTheBase)
{
    Core::CCharString path(GetParam().path);
    EXPECT_EQ(MakePathAbsolute(path, GetParam().base), GetParam().result) << "path: " << GetParam().path;
    EXPECT_STREQ(path.GetCString(), GetParam().expected);
}

// False means the path was already absolute; it is normalised all the same, /abs/./x to /abs/x. A
// joined path gets one separator but keeps its "..", so ../x on /data gives /data/../x. An empty
// base adds no slash, which would make x absolute.
INSTANTIATE_TEST_SUITE_P(PathText, MakePathAbsoluteCases,
                         testing::Values(CJoinCase{"x/y.xml", "/data/", true, "/data/x/y.xml"},
                                         CJoinCase{"Skins\\y.xml", "/data//", true, "/data/Skins/y.xml"},
                                         CJoinCase{"x", "/", true, "/x"},
                                         CJoinCase{"../x", "/data", true, "/data/../x"},
                                         CJoinCase{"/abs/./x", "/data", false, "/abs/x"},
                                         CJoinCase{"x", "", true, "x"}));

class MakePathRelativeCases : public testing::TestWithParam<CJoinCase>
{
};

TEST_P(MakePathRelativeCases, StripsTheBaseFolder)
{
    Core::CCharString path(GetParam().path);
    EXPECT_EQ(MakePathRelative(path, GetParam().base), GetParam().result) << "path: " << GetParam().path;
    EXPECT_STREQ(path.GetCString(), GetParam().expected);
}

// Dots are resolved on both sides: /Data/./a/../b/ amounts to /Data/b and /x/../Data to /Data,
// which leaves b. The base must match whole folders, so /Data is no base of /Database/x. A path
// equal to its base returns false, and in the false rows the path keeps its text.
INSTANTIATE_TEST_SUITE_P(PathText, MakePathRelativeCases,
                         testing::Values(CJoinCase{"/Data/Skins/x.xml", "/Data", true, "Skins/x.xml"},
                                         CJoinCase{"/Data/Skins/x.xml", "/Data/", true, "Skins/x.xml"},
                                         CJoinCase{"/Data/Skins/x.xml", "/data", false, "/Data/Skins/x.xml"},
                                         CJoinCase{"/Database/x", "/Data", false, "/Database/x"},
                                         CJoinCase{"/Data", "/Data", false, "/Data"},
                                         CJoinCase{"/Data/./a/../b/", "/x/../Data", true, "b"},
                                         CJoinCase{"/a/b", "/", true, "a/b"},
                                         CJoinCase{"/a/b", "", false, "/a/b"},
                                         CJoinCase{"/a/b", nullptr, false, "/a/b"}));

TEST(PathText, IsAbsoluteExactlyWhenThePathStartsAtTheRoot)
{
    EXPECT_TRUE(IsAbsolutePath("/"));
    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    // A drive letter does not make a path absolute here.
    EXPECT_FALSE(IsAbsolutePath("C:\\a"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath(nullptr));
}

struct CNameCase
{
    const char* path;
    const char* name;
    const char* stem;
    const char* extension;
    const char* parent;
};

class FileNameCases : public testing::TestWithParam<CNameCase>
{
};

TEST_P(FileNameCases, SplitThePath)
{
    const CNameCase& c = GetParam();
    EXPECT_EQ(Take(GetFileName(c.path)), c.name) << "path: " << c.path;
    EXPECT_EQ(Take(GetFileNameWithoutExtension(c.path)), c.stem) << "path: " << c.path;
    EXPECT_EQ(Take(GetFileExtension(c.path)), c.extension) << "path: " << c.path;
    EXPECT_EQ(Take(GetParentFolder(c.path)), c.parent) << "path: " << c.path;
}

// The last dot of the last component starts the extension: My.Effect.so splits into My.Effect and
// .so, and the dot in /my.dir/file is ignored. A leading dot counts too, so .config has an empty
// stem. Without a name, GetFileName gives null while the stem is empty text. For /a/ the name is a
// although the parent is /a/, so joining the two does not give the path back.
INSTANTIATE_TEST_SUITE_P(
    PathText, FileNameCases,
    testing::Values(CNameCase{"/dir/file.txt", "file.txt", "file", ".txt", "/dir/"},
                    CNameCase{"/p/My.Effect.so", "My.Effect.so", "My.Effect", ".so", "/p/"},
                    CNameCase{"/my.dir/file", "file", "file", "", "/my.dir/"},
                    CNameCase{"/a/", "a", "a", "", "/a/"}, CNameCase{"name", "name", "name", "", ""},
                    CNameCase{"/", "<null>", "", "", "/"}, CNameCase{"", "<null>", "", "", ""},
                    CNameCase{"/home/u/.config", ".config", "", ".config", "/home/u/"},
                    CNameCase{"/ä/Überblick.wav", "Überblick.wav", "Überblick", ".wav", "/ä/"}));

TEST(PathText, AppendPathComponentAddsOneSeparator)
{
    Core::CCharString path("/a");
    AppendPathComponent(path, "b");
    EXPECT_STREQ(path.GetCString(), "/a/b");
    Core::CCharString withSeparator("/a/");
    AppendPathComponent(withSeparator, "b");
    EXPECT_STREQ(withSeparator.GetCString(), "/a/b");
    // A slash here would turn the relative b into /b.
    Core::CCharString empty;
    AppendPathComponent(empty, "b");
    EXPECT_STREQ(empty.GetCString(), "b");
}

TEST(PathText, TrailingSeparatorsAreAddedOnceAndRemovedDownToTheRoot)
{
    Core::CCharString path("/a");
    EnsureTrailingSeparator(path);
    EnsureTrailingSeparator(path);
    EXPECT_STREQ(path.GetCString(), "/a/");
    // An empty path stays empty, since a lone separator would mean the root.
    Core::CCharString empty("");
    EnsureTrailingSeparator(empty);
    EXPECT_STREQ(empty.GetCString(), "");

    Core::CCharString many("/a///");
    RemoveTrailingSeparators(many);
    EXPECT_STREQ(many.GetCString(), "/a");
    Core::CCharString root("///");
    RemoveTrailingSeparators(root);
    EXPECT_STREQ(root.GetCString(), "/");
}

TEST(PathText, InsertBeforeExtensionWorksOnTheFileNameOnly)
{
    Core::CCharString name("/presets.d/Bright.preset");
    InsertBeforeExtension(name, " copy");
    EXPECT_STREQ(name.GetCString(), "/presets.d/Bright copy.preset");
    // With no extension in the file name nothing is inserted; the dot in presets.d does not count.
    Core::CCharString noExtension("/presets.d/Bright");
    InsertBeforeExtension(noExtension, " copy");
    EXPECT_STREQ(noExtension.GetCString(), "/presets.d/Bright");
}

TEST(PathText, ToForwardSlashesCountsTheReplacements)
{
    Core::CCharString path("a\\b\\c/d");
    EXPECT_EQ(ToForwardSlashes(path), 2);
    EXPECT_STREQ(path.GetCString(), "a/b/c/d");
}
} // namespace
} // namespace Orvik::System
