/*
 * Checks the bounded folder walk against real folder trees made in temporary folders. A visitor
 * turns the walk's callbacks into a list of lines, so order and nesting can be compared as a
 * whole, and it counts files and depth for the large trees. The walkers are built by one helper
 * that allows reading in a single folder, which makes anything reached outside it an error. The
 * tests cover order, missing folders, links, and the bounds on depth and entries.
 */
#include "skin/app/CBoundedFolderWalk.h"
#include "skin/app/IFolderWalkVisitor.h"

#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
namespace fs = std::filesystem;

// Records the walk as lines: "+name" entering, "-" leaving, "name" a file.
class CRecordingVisitor : public IFolderWalkVisitor
{
public:
    // Returns true for each folder, so what is left out of the lines was left out by the walk and
    // not by this visitor.
    bool EnterFolder(const char*, const char* name) override
    {
        lines.push_back(std::string("+") + name);
        ++depth;
        // The depth counts entered folders only: the root makes no call, so files directly in it
        // are seen at depth 0.
        maxDepth = std::max(maxDepth, depth);
        return true;
    }
    void LeaveFolder() override
    {
        lines.push_back("-");
        --depth;
    }
    void VisitFile(const char*, const char* name) override
    {
        lines.push_back(name);
        ++files;
    }

    std::vector<std::string> lines;
    int depth = 0;
    int maxDepth = 0;
    int files = 0;
};

// Creates the file but not its folder, which has to exist already.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// A walker that may read the folder and below.
CBoundedFolderWalk WalkInside(const TestSupport::CTempFolder& folder)
{
    System::CAllowedFolders folders;
    folders.AddReadFolder(folder.Path().c_str());
    return CBoundedFolderWalk(folders);
}

// The entries are created out of order, "b" before "a" and "z.txt" before "B.txt", so the expected
// lines cannot come from creation order.
TEST(BoundedFolderWalk, SortedFoldersFirstThenFiles)
{
    TestSupport::CTempFolder temp;
    fs::create_directories(temp.File("b/inner"));
    fs::create_directories(temp.File("a"));
    Touch(temp.File("z.txt"));
    Touch(temp.File("B.txt"));
    Touch(temp.File("b/inner/deep.wav"));
    Touch(temp.File("a/one.wav"));

    CRecordingVisitor visitor;
    CBoundedFolderWalk walk = WalkInside(temp);
    walk.Walk(temp.Path().c_str(), visitor);
    EXPECT_EQ(visitor.lines, (std::vector<std::string>{"+a", "one.wav", "-", "+b", "+inner", "deep.wav", "-",
                                                       "-", "B.txt", "z.txt"}));
    EXPECT_FALSE(walk.WasCut());
}

TEST(BoundedFolderWalk, MissingFolderAddsNothing)
{
    TestSupport::CTempFolder temp;
    CRecordingVisitor visitor;
    CBoundedFolderWalk walk = WalkInside(temp);
    walk.Walk(temp.File("gone").c_str(), visitor);
    // A null path is accepted like a missing folder and adds no lines.
    walk.Walk(nullptr, visitor);
    EXPECT_TRUE(visitor.lines.empty());
}

TEST(BoundedFolderWalk, LinkToAParentIsWalkedOnce)
{
    TestSupport::CTempFolder temp;
    fs::create_directories(temp.File("a/b"));
    Touch(temp.File("a/b/f.wav"));
    // "up" points to the walk's root and "again" to the folder that holds it. Both lead back to
    // folders already entered, so neither gets a line, not even an entering one.
    fs::create_directory_symlink(temp.Path(), temp.File("a/b/up"));
    fs::create_directory_symlink(temp.File("a"), temp.File("a/again"));

    CRecordingVisitor visitor;
    CBoundedFolderWalk walk = WalkInside(temp);
    walk.Walk(temp.Path().c_str(), visitor);
    EXPECT_EQ(visitor.lines, (std::vector<std::string>{"+a", "+b", "f.wav", "-", "-"}));
}

TEST(BoundedFolderWalk, DeepTreeStopsAtTheDepthBound)
{
    TestSupport::CTempFolder temp;
    std::string path = temp.Path();
    // Builds a chain of 20 nested folders with one file in each and none in the root. The number
    // of files visited therefore equals the number of levels entered, and 20 has to stay above
    // kMaxDepth for the walk to be cut.
    for (int level = 0; level < 20; ++level)
    {
        path += "/d";
        fs::create_directory(path);
        Touch(path + "/f.wav");
    }

    CRecordingVisitor visitor;
    CBoundedFolderWalk walk = WalkInside(temp);
    walk.Walk(temp.Path().c_str(), visitor);
    EXPECT_EQ(visitor.maxDepth, CBoundedFolderWalk::kMaxDepth);
    EXPECT_EQ(visitor.files, CBoundedFolderWalk::kMaxDepth);
    EXPECT_TRUE(walk.WasCut());
}

TEST(BoundedFolderWalk, LargeFolderStopsAtTheEntryBound)
{
    TestSupport::CTempFolder temp;
    // The count has to stay above kMaxEntries, or the walk would finish uncut. With no sub-folders
    // here, each entry read is a visited file, so both counters end at the same bound.
    for (int i = 0; i < 20000; ++i)
    {
        Touch(temp.File("f" + std::to_string(i)));
    }
    CRecordingVisitor visitor;
    CBoundedFolderWalk walk = WalkInside(temp);
    walk.Walk(temp.Path().c_str(), visitor);
    EXPECT_EQ(visitor.files, CBoundedFolderWalk::kMaxEntries);
    EXPECT_EQ(walk.GetEntriesRead(), CBoundedFolderWalk::kMaxEntries);
    EXPECT_TRUE(walk.WasCut());

    // The count of files must not grow: this walker used up its entries in the first walk, and a
    // new walk does not reset them.
    walk.Walk(temp.Path().c_str(), visitor);
    EXPECT_EQ(visitor.files, CBoundedFolderWalk::kMaxEntries) << "the bound holds for all of a walker's walks";
}

TEST(BoundedFolderWalk, NoLinkLeadsOutOfTheAllowedFolders)
{
    TestSupport::CTempFolder temp;
    TestSupport::CTempFolder outside;
    fs::create_directories(temp.File("inside"));
    Touch(temp.File("inside/a.wav"));
    Touch(outside.File("secret.wav"));
    // One link leads to a folder outside and one to a file outside. Neither may appear, while the
    // ordinary folder beside them is still listed.
    fs::create_directory_symlink(outside.Path(), temp.File("out"));
    fs::create_symlink(outside.File("secret.wav"), temp.File("leak.wav"));

    CRecordingVisitor visitor;
    CBoundedFolderWalk walk = WalkInside(temp);
    walk.Walk(temp.Path().c_str(), visitor);
    EXPECT_EQ(visitor.lines, (std::vector<std::string>{"+inside", "a.wav", "-"}));
    visitor.lines.clear();
    // Here the outside folder is the root itself, so the check must hold for the start of a walk
    // and not only for links met on the way.
    walk.Walk(outside.Path().c_str(), visitor);
    EXPECT_TRUE(visitor.lines.empty()) << "a folder outside is not listed";
}
} // namespace
} // namespace Orvik::AppEngine
