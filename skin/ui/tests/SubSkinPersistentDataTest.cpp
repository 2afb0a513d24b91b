/*
 * Reads and writes the persistent data of a nested skin, which holds the kind of source, the
 * source itself and the nested skin's state. The data goes through a custom property of the outer
 * model, and its effect is checked in the nested model. Stored text never replaces the nested
 * skin, while a stored file is loaded if it lies in a readable folder. The record form of the data
 * is tested by itself at the end.
 */
#include "skin/ui/CGUISubSkinLightWidget.h"
#include "skin/ui/CSubSkinPersistentData.h"
#include "skin/ui/tests/SkinWidgetFixture.h"

#include "foundation/serialization/CMemDataObject.h"
#include "testsupport/CTempFolder.h"

#include <fstream>

namespace Orvik::AppEngine::Testing
{
namespace
{
// The inner skin is escaped inside an attribute, so the outer parser sees only text and "p"
// belongs to the nested model, not to the outer one.
constexpr const char* kPersistentSkin =
    "<SKIN><SKML_WIDGET id='s' persistent='1' innerSKML='&lt;SKIN&gt;&lt;PARAM id=\"p\" persistent=\"1\" "
    "max=\"10\"/&gt;&lt;/SKIN&gt;'/></SKIN>";
}

class SubSkinPersistentDataTest : public SkinFilesTest
{
protected:
    void SetUp() override
    {
        SkinFilesTest::SetUp();
        ASSERT_TRUE(widget->LoadSkin(kPersistentSkin, 1.0, false));
        // The property's id is the element's id "s" followed by ".persistent_data". The fixture
        // keeps the pointer for all reads and writes.
        stored = widget->GetSkinData().GetModel().GetObjectsDictionary()->GetCustomProperty(
            "s.persistent_data", false);
        ASSERT_NE(stored, nullptr);
        skin = Nested(*widget->GetLightWidget());
        ASSERT_NE(skin, nullptr);
    }

    // Searches depth first and returns the first nested skin found, or null if the tree has none.
    static CGUISubSkinLightWidget* Nested(GUI::ILightWidget& widget)
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(widget.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* found = dynamic_cast<CGUISubSkinLightWidget*>(children->GetValue()))
                return found;
            if (auto* found = Nested(*children->GetValue()))
                return found;
        }
        return nullptr;
    }
    DataModel::ICaptureParam* NestedParam(const char* id)
    {
        return skin->GetSkinUI().GetModel().GetObjectsDictionary()->GetParam(id, false);
    }
    CSubSkinPersistentData Read()
    {
        // The clone is destroyed at the end of this function, so the data is returned as a copy
        // and not as a pointer into it.
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(stored->GetValue().Clone());
        return *static_cast<CSubSkinPersistentData*>(
            value->GetInterface(Runtime::TTypeIdentity<CSubSkinPersistentData>::Id));
    }

    DataModel::ICaptureCustomProperty* stored = nullptr;
    CGUISubSkinLightWidget* skin = nullptr;
};

TEST_F(SubSkinPersistentDataTest, ReadingGivesTheSourceAndTheNestedState)
{
    ASSERT_NE(NestedParam("p"), nullptr);
    NestedParam("p")->SetValue(4.0);
    const CSubSkinPersistentData data = Read();
    EXPECT_EQ(data.GetSourceKind(), CSubSkinPersistentData::kString);
    EXPECT_EQ(data.GetSource().find("<SKIN>"), 0U);
    // Moving to 9 after the read makes sure that the 4 seen below comes from writing the data
    // back.
    NestedParam("p")->SetValue(9.0);
    stored->SetValue(data);
    EXPECT_DOUBLE_EQ(NestedParam("p")->GetValue(), 4.0);
}

TEST_F(SubSkinPersistentDataTest, StoredTextNeverReplacesTheSkin)
{
    NestedParam("p")->SetValue(2.0);
    CSubSkinPersistentData data = Read();
    // Only the source is changed. The data still carries the state with 2, which must reach the
    // running skin while the foreign text is ignored.
    data.SetSource("<SKIN><PARAM id='evil' persistent='1'/></SKIN>");
    NestedParam("p")->SetValue(7.0);
    stored->SetValue(data);
    EXPECT_EQ(NestedParam("evil"), nullptr);
    ASSERT_NE(NestedParam("p"), nullptr);
    EXPECT_DOUBLE_EQ(NestedParam("p")->GetValue(), 2.0);
    EXPECT_EQ(skin->GetSource().find("<SKIN><PARAM id=\"p\""), 0U);
}

TEST_F(SubSkinPersistentDataTest, StoredFilesLoadOnlyFromTheAllowedFolders)
{
    const std::string inside = allowed.File("in.xml");
    const std::string away = outside.File("out.xml");
    std::ofstream(inside) << "<SKIN><PARAM id='inside' persistent='1'/></SKIN>";
    std::ofstream(away) << "<SKIN><PARAM id='away' persistent='1'/></SKIN>";
    CSubSkinPersistentData data;
    data.SetSourceKind(CSubSkinPersistentData::kFile);
    data.SetSource(away.c_str());
    stored->SetValue(data);
    // The refused file does not leave the earlier skin in place: the nested content is simply not
    // loaded.
    EXPECT_FALSE(skin->IsContentLoaded());
    EXPECT_EQ(NestedParam("away"), nullptr);
    // The same data object with only the path changed now loads, which shows that the folder
    // decided the first result.
    data.SetSource(inside.c_str());
    stored->SetValue(data);
    EXPECT_TRUE(skin->IsContentLoaded());
    EXPECT_NE(NestedParam("inside"), nullptr);
}

TEST_F(SubSkinPersistentDataTest, RecordKeepsItsFieldsAndAnUnknownKind)
{
    CSubSkinPersistentData data = Read();
    Serialization::CMemDataObject record;
    ASSERT_TRUE(data.Serialize(record));
    CSubSkinPersistentData copy;
    // The copy starts with the other kind, so finding kString afterwards proves that the kind was
    // read from the record.
    copy.SetSourceKind(CSubSkinPersistentData::kFile);
    ASSERT_TRUE(copy.DeSerialize(record));
    EXPECT_EQ(copy.GetSourceKind(), CSubSkinPersistentData::kString);
    EXPECT_EQ(copy.GetSource(), data.GetSource());

    Serialization::CMemDataObject folder;
    folder.WriteString("srcType", "folder");
    folder.WriteString("src", "x");
    // A kind that is not known makes reading fail, and the kind held before stays as it was.
    EXPECT_FALSE(copy.DeSerialize(folder));
    EXPECT_EQ(copy.GetSourceKind(), CSubSkinPersistentData::kString);
}
} // namespace Orvik::AppEngine::Testing
