#include "skin/app/tests/AppActionTestSupport.h"

#include "skin/app/gui_actions/CObjectFileLoader.h"

#include "datamodel/core/IValueChangedEventProvider.h"
#include "foundation/core/ICommand.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "testsupport/CWatchedFifo.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace fs = std::filesystem;

const char* kLoadError = "Load File Error";

// Objects of every kind with a save and a load action each, over files in
// the data folder.
std::string ObjectsModel(const std::string& dataFolder)
{
    std::string body = "<PARAM id='p' max='10'/><STRING id='s'/><CURVE id='c'/>"
                       "<SURFACE id='f'/><PARAM id='gp' max='10'/><STRING id='gs'/>"
                       "<CURVE id='gc'/><GROUP id='g' object_ids='gs;gp;gc'/>";
    for (const char* id : {"p", "s", "c", "f", "g"})
    {
        const std::string common =
            std::string(" object_id='") + id + "' file_path='" + id + ".obj' root_path='" + dataFolder + "'";
        body += "<ACTION id='save_" + std::string(id) + "' type='SaveObject'" + common +
                " applicative_type='t'/>";
        body += "<ACTION id='load_" + std::string(id) + "' type='LoadObject'" + common +
                " applicative_type='t'/>";
    }
    return body;
}

class LoadSaveObjectTest : public AppActionTest
{
protected:
    void SetUp() override
    {
        AppActionTest::SetUp();
        ASSERT_TRUE(LoadModel(ObjectsModel(data.Path())));
    }

public:
    using AppActionTest::Find;
    using AppActionTest::Param;
    using AppActionTest::String;
    using AppActionTest::Text;
    double CurveAt(const char* id, double x)
    {
        return Find<DataModel::ICaptureCurve>(id)->GetValue().Evaluate(x);
    }
    double SurfaceAt(const char* id)
    {
        return Find<DataModel::ICaptureSurface>(id)->GetValue().Evaluate(0.5, 0.5);
    }
};

// One kind of object: how the test sets it to a marked value and reads the
// value back.
struct ObjectKindCase
{
    const char* id;
    std::function<void(LoadSaveObjectTest&, double)> set;
    std::function<double(LoadSaveObjectTest&)> get;
};

class ObjectRoundTrip : public LoadSaveObjectTest, public ::testing::WithParamInterface<ObjectKindCase>
{
};

TEST_P(ObjectRoundTrip, SaveThenLoadRestoresTheValue)
{
    const ObjectKindCase& kind = GetParam();
    kind.set(*this, 3);
    Run((std::string("save_") + kind.id).c_str());
    ASSERT_TRUE(fs::exists(data.File(std::string(kind.id) + ".obj")));
    kind.set(*this, 7);
    Run((std::string("load_") + kind.id).c_str());
    EXPECT_EQ(kind.get(*this), 3);
    EXPECT_EQ(Boxes(kLoadError), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ObjectRoundTrip,
    ::testing::Values(ObjectKindCase{"p", [](LoadSaveObjectTest& t, double v) { t.Param("p")->SetValue(v); },
                                     [](LoadSaveObjectTest& t) { return t.Param("p")->GetValue(); }},
                      ObjectKindCase{"s",
                                     [](LoadSaveObjectTest& t, double v)
                                     { t.String("s")->SetValue(std::to_string(int(v)).c_str()); },
                                     [](LoadSaveObjectTest& t) { return std::stod(t.Text("s")); }},
                      ObjectKindCase{"c",
                                     [](LoadSaveObjectTest& t, double v) {
                                         t.Find<DataModel::ICaptureCurve>("c")->SetValue(
                                             Math::CConstantFunction(v));
                                     },
                                     [](LoadSaveObjectTest& t) { return t.CurveAt("c", 0.25); }},
                      ObjectKindCase{"f",
                                     [](LoadSaveObjectTest& t, double v) {
                                         t.Find<DataModel::ICaptureSurface>("f")->SetValue(
                                             Math::CConstantBinaryFunction(v));
                                     },
                                     [](LoadSaveObjectTest& t) { return t.SurfaceAt("f"); }},
                      ObjectKindCase{"g",
                                     [](LoadSaveObjectTest& t, double v)
                                     {
                                         t.Param("gp")->SetValue(v);
                                         t.String("gs")->SetValue(std::to_string(int(v)).c_str());
                                     },
                                     [](LoadSaveObjectTest& t) {
                                         return std::stod(t.Text("gs")) == t.Param("gp")->GetValue()
                                                    ? t.Param("gp")->GetValue()
                                                    : -1;
                                     }}),
    [](const ::testing::TestParamInfo<ObjectKindCase>& info) { return std::string(info.param.id); });

TEST_F(LoadSaveObjectTest, ExportedFileCarriesTypesAndContent)
{
    Param("p")->SetValue(4);
    Run("save_p");
    const std::string text = ReadFile(data.File("p.obj"));
    EXPECT_NE(text.find("<Export"), std::string::npos);
    EXPECT_NE(text.find("applicative_type=\"t\""), std::string::npos);
    EXPECT_NE(text.find("data_type=\"{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}\""), std::string::npos);
}

// Files that a load refuses: each leaves the object's value and shows one
// error box.
struct RefusedFileCase
{
    const char* name;
    const char* object;
    std::function<std::string(const std::string& saved)> edit;
};

class RefusedFile : public LoadSaveObjectTest, public ::testing::WithParamInterface<RefusedFileCase>
{
};

TEST_P(RefusedFile, LeavesTheStoredStateUnchanged)
{
    const RefusedFileCase& refused = GetParam();
    const std::string id = refused.object;
    Param("p")->SetValue(3);
    Param("gp")->SetValue(3);
    String("gs")->SetValue("3");
    Run(("save_" + id).c_str());
    const std::string path = data.File(id + ".obj");
    WriteFile(path, refused.edit(ReadFile(path)));
    Param("p")->SetValue(6);
    Param("gp")->SetValue(6);
    String("gs")->SetValue("6");

    AnswerNextBox();
    Run(("load_" + id).c_str());
    EXPECT_EQ(Boxes(kLoadError), 1);
    EXPECT_EQ(Param("p")->GetValue(), 6);
    EXPECT_EQ(Param("gp")->GetValue(), 6);
    EXPECT_EQ(Text("gs"), "6");
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        RefusedFileCase{"Truncated", "p",
                        [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        RefusedFileCase{"WrongDataType", "p",
                        [](const std::string& text)
                        {
                            return Replace(text, "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}",
                                           "{30196F3F-B5D5-4571-930A-83D3F0E32D16}");
                        }},
        RefusedFileCase{"WrongApplicativeTypeForAnExpectingLoad", "p",
                        [](const std::string& text)
                        { return Replace(text, "applicative_type=\"t\"", "applicative_type=\"u\""); }},
        RefusedFileCase{"GroupFailingHalfWay", "g",
                        [](const std::string& text)
                        {
                            return Replace(text, "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}",
                                           "{00000000-0000-0000-0000-000000000000}");
                        }},
        RefusedFileCase{"NotXml", "p",
                        [](const std::string&) { return std::string("\x01\x02 not a document"); }}),
    [](const ::testing::TestParamInfo<RefusedFileCase>& info) { return std::string(info.param.name); });

TEST_F(LoadSaveObjectTest, OversizedExportedFileIsRefusedUnread)
{
    Param("p")->SetValue(2);
    const std::string path = data.File("p.obj");
    WriteFile(path, "<Export/>");
    ASSERT_EQ(
        truncate(path.c_str(), static_cast<off_t>(GUIActions::CObjectFileLoader::kMaxExportedFileSize) + 1),
        0);
    AnswerNextBox();
    Run("load_p");
    EXPECT_EQ(Boxes(kLoadError), 1);
    EXPECT_EQ(Param("p")->GetValue(), 2);
}

TEST_F(LoadSaveObjectTest, ANamedPipeIsRefusedUnread)
{
    Param("p")->SetValue(2);
    const TestSupport::CWatchedFifo pipe(data.File("p.obj"));
    AnswerNextBox();
    Run("load_p");
    EXPECT_EQ(Boxes(kLoadError), 1);
    EXPECT_EQ(Param("p")->GetValue(), 2);
    EXPECT_FALSE(pipe.Blocked());
}

// Records the "alive" parameter's value each time the watched value changes.
class CAliveProbe : public Core::ICommand
{
public:
    explicit CAliveProbe(DataModel::ICaptureParam& alive) : m_alive(alive) {}
    void Execute() override { seen.push_back(m_alive.GetValue()); }
    std::vector<double> seen;

private:
    DataModel::ICaptureParam& m_alive;
};

TEST_F(LoadSaveObjectTest, AliveReadsZeroDuringTheLoadAndOneAfterEvenWhenItFails)
{
    Param("p")->SetValue(5);
    Run("save_p");
    Param("p")->SetValue(1);
    CAliveProbe probe(*Param("alive"));
    Param("p")->GetValueChangedEvent().AddListener(&probe);
    Run("load_p");
    EXPECT_EQ(probe.seen, std::vector<double>{0.0});
    EXPECT_EQ(Param("alive")->GetValue(), 1.0);

    fs::remove(data.File("p.obj"));
    AnswerNextBox();
    Run("load_p");
    EXPECT_EQ(Param("alive")->GetValue(), 1.0);
    Core::ICommand* listener = &probe;
    Param("p")->GetValueChangedEvent().RemoveListener(listener, false);
}
} // namespace
} // namespace Orvik::AppEngine::Testing
