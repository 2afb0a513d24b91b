#include "system/CStringList.h"

#include <gtest/gtest.h>

namespace Orvik::System
{
namespace
{
TEST(FolderList, AddSplitNormalisesAndDropsEmptyParts)
{
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddSplit("/skins/;;./;/user//skins/.;Skins\\Extra\\;", ';');
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(0).GetCString(), "/skins");
    EXPECT_STREQ(list.GetAt(1).GetCString(), "/user/skins");
    EXPECT_STREQ(list.GetAt(2).GetCString(), "Skins/Extra");
    list.AddSplit(nullptr, ';');
    list.Add("/more");
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(list.IsEmpty());
}

TEST(FolderList, FindPathMakesThePathRelativeToTheFirstFolderHoldingIt)
{
    CStringList list;
    list.AddSplit("/factory/Skins:/home/u/Skins:/home", ':');
    Core::CCharString path("/home/u/Skins/./dark/skin.xml");
    EXPECT_EQ(list.FindPath(path), 1);
    EXPECT_STREQ(path.GetCString(), "dark/skin.xml");

    Core::CCharString elsewhere("/other/x.xml/");
    EXPECT_EQ(list.FindPath(elsewhere), -1);
    EXPECT_STREQ(elsewhere.GetCString(), "/other/x.xml");

    Core::CCharString caseDiffers("/Factory/Skins/x.xml");
    EXPECT_EQ(list.FindPath(caseDiffers), -1);
}
} // namespace
} // namespace Orvik::System
