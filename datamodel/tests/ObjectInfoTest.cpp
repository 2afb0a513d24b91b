/*
 * Checks the description object that holds a name, a description and optional metadata, and the
 * notifications its setters send. The tests separate three concerns: unset texts against empty
 * ones, who owns the metadata, and how often a copy or setter notifies. Live instance counts of
 * the fake metadata expose leaks and missing clones.
 */
#include "datamodel/CObjectInfo.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "datamodel/tests/NotificationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvik::DataModel::CObjectInfo;
using Orvik::DataModel::IConstObjectInfo;
using Orvik::DataModel::Testing::CFakeMetadata;
using Orvik::DataModel::Testing::NotificationCounter;

// An unset text reads as "" but matches nothing, not even another unset one, so two default
// objects compare as different.
TEST(ObjectInfo, UnsetTextsReadEmptyButDifferFromEmptyTexts)
{
    const CObjectInfo unset;
    EXPECT_STREQ(unset.GetName(), "");
    EXPECT_STREQ(unset.GetDescription(), "");
    EXPECT_EQ(unset.GetMetaData(), nullptr);
    EXPECT_FALSE(unset.HasSameNameAndDescription(CObjectInfo()));
    EXPECT_TRUE(CObjectInfo("a", "b").HasSameNameAndDescription(CObjectInfo("a", "b")));
    EXPECT_FALSE(CObjectInfo("a", "b").HasSameNameAndDescription(CObjectInfo("a", "c")));
    // The interface can only hand out "", so a copy made through it holds empty texts instead of
    // unset ones and then equals ("", "").
    const CObjectInfo fromInterface(static_cast<const IConstObjectInfo&>(unset));
    EXPECT_TRUE(CObjectInfo("", "").HasSameNameAndDescription(fromInterface));
}

// Empty texts are shared by every description: descriptions whose texts turn
// empty, set, empty and unset again, copied at each step, free what is theirs
// only (ASan).
TEST(ObjectInfo, EmptyTextsComeAndGoWithTheirCopies)
{
    const char* const steps[] = {"", "gain", "", nullptr, "", "level"};
    CObjectInfo info;
    std::vector<std::unique_ptr<CObjectInfo>> copies;
    for (const char* text : steps)
    {
        info.SetName(text);
        info.SetDescription(text);
        copies.push_back(std::make_unique<CObjectInfo>(info));
        copies.push_back(std::make_unique<CObjectInfo>(static_cast<const IConstObjectInfo&>(info)));
        // The copy made through the interface is overwritten with the very first copy, whose texts
        // are empty, so whatever text it held is released at every step.
        copies.back()->Copy(*copies.front());
        EXPECT_STREQ(info.GetName(), text != nullptr ? text : "");
        // Second from the end is the direct copy. It preserves the unset state, so for the null
        // step it does not compare equal to its source.
        EXPECT_EQ(copies[copies.size() - 2]->HasSameNameAndDescription(info), text != nullptr);
    }
    EXPECT_TRUE(copies.front()->HasSameNameAndDescription(CObjectInfo("", "")));
}

// Passing the object its own buffer must not free the text before it is read. An equal text from
// elsewhere is still stored as a new buffer, and all three calls notify, whether or not the text
// differs.
TEST(ObjectInfo, TextSettersAlwaysNotify)
{
    CObjectInfo info("gain", "level");
    NotificationCounter counter(info.GetEventProvider());
    const char* stored = info.GetName();
    info.SetName(stored);
    EXPECT_EQ(info.GetName(), stored) << "the same buffer is kept";
    const std::string sameText = "gain";
    info.SetName(sameText.c_str());
    EXPECT_NE(info.GetName(), stored);
    EXPECT_STREQ(info.GetName(), "gain");
    info.SetDescription(nullptr);
    EXPECT_STREQ(info.GetDescription(), "");
    EXPECT_EQ(counter.count, 3);
}

TEST(ObjectInfo, MetadataIsClonedOwnedAndReleased)
{
    const int before = CFakeMetadata::liveCount;
    {
        CFakeMetadata metadata;
        CObjectInfo info("x", nullptr, &metadata);
        EXPECT_NE(info.GetMetaData(), &metadata);
        // One for the local metadata and one for the clone made by the constructor; the copy below
        // adds a third.
        EXPECT_EQ(CFakeMetadata::liveCount, before + 2);

        auto copy = std::make_unique<CObjectInfo>(info);
        EXPECT_NE(copy->GetMetaData(), info.GetMetaData());
        EXPECT_EQ(CFakeMetadata::liveCount, before + 3);

        NotificationCounter counter(info.GetEventProvider());
        info.SetMetaData(nullptr);
        EXPECT_EQ(info.GetMetaData(), nullptr);
        EXPECT_EQ(counter.count, 1);
        EXPECT_EQ(CFakeMetadata::liveCount, before + 2);

        // Attaching with false stores the given pointer itself, without a clone. Detaching it must
        // leave the count alone, since the object lives on the stack.
        info.AttachMetaData(&metadata, false);
        EXPECT_EQ(info.GetMetaData(), &metadata);
        info.AttachMetaData(nullptr, true);
        EXPECT_EQ(CFakeMetadata::liveCount, before + 2) << "a borrowed metadata is not deleted";
    }
    EXPECT_EQ(CFakeMetadata::liveCount, before);
}

TEST(ObjectInfo, CopyNotifiesOnceAndSelfCopyChangesNothing)
{
    CFakeMetadata metadata;
    const CObjectInfo source("new", "text", &metadata);
    CObjectInfo info("old", nullptr);
    // Three fields change in the copy below, but listeners hear of it once.
    NotificationCounter counter(info.GetEventProvider());
    info.Copy(source);
    EXPECT_EQ(counter.count, 1);
    EXPECT_STREQ(info.GetName(), "new");
    EXPECT_STREQ(info.GetDescription(), "text");
    EXPECT_NE(info.GetMetaData(), nullptr);

    // Unset texts make a careless self-copy visible: had they been read back as "", the object
    // would equal ("", "") afterwards.
    CObjectInfo unset;
    const auto* before = unset.GetMetaData();
    unset.Copy(unset);
    unset = unset;
    unset.CopyNameAndDescription(unset);
    EXPECT_EQ(unset.GetMetaData(), before);
    EXPECT_FALSE(unset.HasSameNameAndDescription(CObjectInfo("", ""))) << "unset texts stay unset";

    info.CopyNameAndDescription(CObjectInfo("n", "d"));
    EXPECT_STREQ(info.GetName(), "n");
    EXPECT_NE(info.GetMetaData(), nullptr) << "the metadata stays";
}
} // namespace
