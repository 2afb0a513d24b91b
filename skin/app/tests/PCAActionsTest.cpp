/*
 * Builds small preset files, runs a principal component analysis over them and checks the map it
 * produces. The "an" action reads the presets and stores the analysis in the property "pca",
 * together with a text, a collection and an accuracy value. "proj" then turns the current
 * parameter values into a map position, and "syn" turns a position back into parameter values.
 * Both work from the stored property, so an analysis has to run or be set before them. The tests
 * cover the choice of files, the scaling of values, the projections and the treatment of locked
 * parameters.
 */
#include "skin/app/tests/ModelActionTestSupport.h"

#include "skin/app/model_actions/CPCADataPropertyValue.h"
#include "skin/app/model_actions/CPCAnalyzeAction.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "testsupport/CWatchedFifo.h"

#include <filesystem>
#include <sstream>

namespace Orvik::AppEngine::Testing
{
namespace
{
using ModelActions::CPCADataPropertyValue;

// The variables are attributes of the Params element, which is what the paths "Params/a" and
// "Params/b" address.
std::string Preset(const std::string& attributes)
{
    return "<Preset><Params " + attributes + "/></Preset>";
}

// Presets of the variables a and b; the model's parameters "a" and "b" span
// 0 to 10.
class PCAActionsTest : public ModelActionTest
{
protected:
    // Reading is allowed in the constructor because it has to be set before a model loads.
    PCAActionsTest() { AllowReading(presets.Path()); }

    std::string Presets() const { return presets.Path(); }

    // The model with the analysis action "an" (extra attributes given), the
    // property "pca", the results string "text", the collection "res", the
    // accuracy "acc" and the project and synthesize actions over "a;b".
    bool LoadAnalysis(const std::string& analysisAttributes, const std::string& more = "",
                      const std::string& aAttributes = "", const std::string& xAttributes = "")
    {
        // "res" starts without items, so whatever a test reads from it was put there by the
        // analysis. The defaults 5 and 2 also count: on a range of 0 to 10 they are the positions
        // 0.5 and 0.2 for a preset that lacks a value.
        return LoadModel(R"(<PROPERTY id="pca"/><STRING id="text"/><PARAM id="acc" min="0" max="1"/>
            <PARAM id="a" min="0" max="10" default="5" )" +
                         aAttributes + R"(/>
            <PARAM id="b" min="0" max="10" default="2"/>
            <PARAM id="x" min="0" max="1" )" +
                         xAttributes +
                         R"(/><PARAM id="y" min="0" max="1"/><PARAM id="closest" min="-1" max="100"/>
            <COLLECTION id="res" count="0"><STRING id="$item_id$.name"/><PARAM id="$item_id$.x" min="0" max="1"/>
              <PARAM id="$item_id$.y" min="0" max="1"/></COLLECTION>
            <ACTION id="an" type="PCAnalyze" property_id="pca" param_ids="a;b" results_string_id="text"
              results_collection_id="res" accuracy_param_id="acc" )" +
                         analysisAttributes + R"(/>
            <ACTION id="proj" type="PCProject" property_id="pca" param_ids="a;b" x_param_id="x" y_param_id="y"/>
            <ACTION id="syn" type="PCSynthesize" property_id="pca" param_ids="a;b" x_param_id="x" y_param_id="y"
              closest_item_param_id="closest"/>)" +
                         more + R"(<REQUIRED_OBJECTS object_ids="an;proj;syn;res"/>)");
    }
    // Ends in a space so that further attributes can follow directly.
    std::string Roots() const { return "root_path=\"" + Presets() + "\" param_paths=\"Params/a;Params/b\" "; }
    const CPCADataPropertyValue* Analysis() const
    {
        DataModel::ICaptureCustomProperty* property =
            model.GetObjectsDictionary()->GetCustomProperty("pca", false);
        // The cast holds because the interface is requested by the id of the very type it is cast
        // to.
        return static_cast<const CPCADataPropertyValue*>(
            property->GetValue().GetInterface(Runtime::TTypeIdentity<CPCADataPropertyValue>::Id));
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(Text("text"));
        // getline drops the line breaks, and one at the very end of the text adds no empty line.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    double Member(int item, const char* member) const
    {
        // Builds a name such as "res[2].x". A missing item reads as -1234, outside the range of 0
        // to 1, so it cannot pass for a position.
        return Value(("res[" + std::to_string(item) + "]." + member).c_str());
    }

    TestSupport::CTempFolder presets;
};

TEST_F(PCAActionsTest, PresetsOutsideTheModelsFoldersAreNotRead)
{
    TestSupport::CTempFolder outside;
    WriteFile(Presets(), "one.xml", Preset(R"(a="1" b="2")"));
    WriteFile(Presets(), "two.xml", Preset(R"(a="4" b="9")"));
    WriteFile(Presets(), "three.xml", Preset(R"(a="8" b="3")"));
    WriteFile(outside.Path(), "secret.xml", Preset(R"(a="2" b="7")"));
    // The outside folder is reachable in two ways, through this link and as a second root, and
    // neither may add its preset to the three allowed ones.
    std::filesystem::create_directory_symlink(outside.Path(), Presets() + "/out");
    ASSERT_TRUE(LoadAnalysis("root_path=\"" + Presets() + ";" + outside.Path() +
                             "\" param_paths=\"Params/a;Params/b\" "))
        << log.All();
    ASSERT_TRUE(Run("an"));
    ASSERT_NE(Analysis(), nullptr);
    EXPECT_EQ(Analysis()->GetPresetCount(), 3);
}

TEST_F(PCAActionsTest, ThreePresetsSpanTheUnitSquareAndExplainEverything)
{
    WriteFile(Presets(), "one.xml", Preset(R"(a="1" b="2")"));
    WriteFile(Presets(), "two.xml", Preset(R"(a="4" b="9")"));
    // Only the last extension is removed from the name, so this preset is listed as
    // "three.preset".
    WriteFile(Presets(), "deep/three.preset.xml", Preset(R"(a="8" b="3")"));
    ASSERT_TRUE(LoadAnalysis(Roots())) << log.All();
    ASSERT_TRUE(Run("an"));
    ASSERT_NE(Analysis(), nullptr);
    EXPECT_EQ(Analysis()->GetPresetCount(), 3);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3U) << Text("text");
    EXPECT_EQ(lines[0].substr(0, lines[0].find(';')), "three.preset") << "sub-folders come first";
    ASSERT_EQ(Collection("res")->GetCount(), 3);
    // Each start value is the opposite end of the range, so the loop has to meet a real 0 and a
    // real 1 on both axes.
    double minX = 1, maxX = 0, minY = 1, maxY = 0;
    for (int i = 0; i < 3; ++i)
    {
        minX = std::min(minX, Member(i, "x"));
        maxX = std::max(maxX, Member(i, "x"));
        minY = std::min(minY, Member(i, "y"));
        maxY = std::max(maxY, Member(i, "y"));
    }
    EXPECT_EQ(minX, 0.0);
    EXPECT_EQ(maxX, 1.0);
    EXPECT_EQ(minY, 0.0);
    EXPECT_EQ(maxY, 1.0);
    // Two variables have at most two principal axes, and the map uses two, so nothing is left
    // unexplained.
    EXPECT_DOUBLE_EQ(Value("acc"), 1.0);
    // name;x;y with twenty decimals in the "C" locale.
    for (const std::string& line : lines)
    {
        // The search for the decimal point starts at the semicolon, since the name "three.preset"
        // has a point of its own. The digits of x are those between its point and the second
        // semicolon, and those of y run to the end of the line.
        const std::size_t first = line.find(';');
        const std::size_t second = line.find(';', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        EXPECT_EQ(second - line.find('.', first) - 1, 20U) << line;
        EXPECT_EQ(line.size() - line.find('.', second) - 1, 20U) << line;
    }
}

TEST_F(PCAActionsTest, WhatAPresetLacksIsItsParametersDefaultAsAPosition)
{
    WriteFile(Presets(), "one.xml", Preset(R"(a="1")"));
    WriteFile(Presets(), "two.xml", Preset(R"(a="3" b="6" c="x")"));
    // Another root element name is accepted as well, and the c of the preset before is ignored
    // because no path asks for it.
    WriteFile(Presets(), "three.xml", "<Other><Params a=\"7\" b=\"not a number\"/></Other>");
    ASSERT_TRUE(LoadAnalysis(Roots())) << log.All();
    ASSERT_TRUE(Run("an"));
    // One row per preset and one column per variable, holding positions within the parameter's
    // range: a=1 on 0 to 10 is 0.1.
    const Eigen::MatrixXd& data = Analysis()->GetModel().GetData();
    ASSERT_EQ(data.rows(), 3);
    // Files in name order: one, three, two.
    EXPECT_DOUBLE_EQ(data(0, 0), 0.1);
    EXPECT_DOUBLE_EQ(data(0, 1), 0.2) << "b's default 2 of 0 to 10";
    EXPECT_DOUBLE_EQ(data(1, 1), 0.0) << "a text that does not parse reads 0";
    EXPECT_DOUBLE_EQ(data(2, 1), 0.6);
}

struct FilterCase
{
    const char* name;
    const char* attributes;
    // Preset names in the order of analysis; empty when nothing is analysed.
    std::vector<std::string> analysed;
};

class PCAFilterTest : public PCAActionsTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(PCAFilterTest, PatternsAndPathsChooseTheFiles)
{
    WriteFile(Presets(), "SUB/PRESET.XML", Preset(R"(a="1" b="2")"));
    WriteFile(Presets(), "sub2/other.xml", Preset(R"(a="2" b="1")"));
    WriteFile(Presets(), "top.txt", Preset(R"(a="5" b="5")"));
    WriteFile(Presets(), "broken.xml", "<Preset><Params a=\"1\"");
    ASSERT_TRUE(LoadAnalysis("root_path=\"" + Presets() + "\" " + GetParam().attributes)) << log.All();
    ASSERT_TRUE(Run("an"));
    std::vector<std::string> names;
    for (const std::string& line : Lines())
        names.push_back(line.substr(0, line.find(';')));
    // Below two presets the results text is not relied on. The names become one "?" per preset, so
    // none gives an empty list and a single preset matches no case.
    if (Analysis()->GetPresetCount() < 2)
        names.assign(static_cast<std::size_t>(Analysis()->GetPresetCount()), "?");
    EXPECT_EQ(names, GetParam().analysed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PCAFilterTest,
    ::testing::Values(
        FilterCase{"AllThatParse", R"(param_paths="Params/a;Params/b")", {"PRESET", "other", "top"}},
        FilterCase{
            "LowerCasePattern", R"(param_paths="Params/a;Params/b" wildcards="*.xml")", {"PRESET", "other"}},
        FilterCase{"PatternOverFolders",
                   R"(param_paths="Params/a;Params/b" wildcards="sub/*;*.txt")",
                   {"PRESET", "top"}},
        FilterCase{"EmptyToken", R"(param_paths="Params/a;;Params/b")", {}},
        FilterCase{"NoPaths", R"()", {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(PCAActionsTest, IdenticalPresetsGiveRawProjections)
{
    for (const char* name : {"one.xml", "two.xml", "three.xml"})
        WriteFile(Presets(), name, Preset(R"(a="3" b="7")"));
    ASSERT_TRUE(LoadAnalysis(Roots())) << log.All();
    ASSERT_TRUE(Run("an"));
    // Identical presets have no variance, yet both eigenvalues and their vectors must still be
    // there.
    EXPECT_EQ(Analysis()->GetModel().GetEigenvalues().size(), 2);
    ASSERT_EQ(Collection("res")->GetCount(), 3);
    const Eigen::MatrixXd& vectors = Analysis()->GetModel().GetEigenvectors();
    // With no spread there is nothing to stretch to the unit range, so x is the plain product of
    // the positions 0.3 and 0.7 with eigenvector column 1. For a column of 0 and 1 that is 0.7.
    // The clamp mirrors the range of the parameter, where a negative product reads 0.
    const double rawX = 0.3 * vectors(0, 1) + 0.7 * vectors(1, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Member(i, "x"), std::clamp(rawX, 0.0, 1.0), 1e-12);
}

TEST_F(PCAActionsTest, TheFilesCollectionIsRewrittenWithTheFilesAnalysed)
{
    // The last entry is a bare name, while the others are the full paths returned by WriteFile.
    // The second file is no XML and has to drop out.
    const std::string files[] = {WriteFile(Presets(), "a.xml", Preset(R"(a="1" b="2")")),
                                 WriteFile(Presets(), "b.xml", "not xml at all"),
                                 WriteFile(Presets(), "c.xml", Preset(R"(a="4" b="1")")), "d.xml"};
    WriteFile(Presets(), "d.xml", Preset(R"(a="9" b="9")"));
    ASSERT_TRUE(
        LoadAnalysis(Roots() + R"( io_files_collection_id="files")",
                     R"(<COLLECTION id="files" count="4"><STRING id="$item_id$.path"/></COLLECTION>)"))
        << log.All();
    // The collection is input and output at once: its paths are set before the run and replaced by
    // it.
    for (int i = 0; i < 4; ++i)
        String(("files[" + std::to_string(i) + "].path").c_str())->SetValue(files[i].c_str());
    ASSERT_TRUE(Run("an"));
    ASSERT_EQ(Collection("files")->GetCount(), 3);
    EXPECT_EQ(Text("files[0].path"), files[0]);
    // The third path moves up into the place of the file that was dropped.
    EXPECT_EQ(Text("files[1].path"), files[2]);
    EXPECT_EQ(Text("files[2].path"), "d.xml") << "a relative path stays as given, resolved against the roots";
}

TEST_F(PCAActionsTest, ALinkToAParentFolderIsWalkedOnce)
{
    WriteFile(Presets(), "one.xml", Preset(R"(a="1" b="2")"));
    WriteFile(Presets(), "sub/two.xml", Preset(R"(a="4" b="9")"));
    // The link closes a circle: following it would reach one.xml again, and without a check for
    // folders already visited the walk could repeat itself.
    std::filesystem::create_directory_symlink(Presets(), Presets() + "/sub/up");
    ASSERT_TRUE(LoadAnalysis(Roots())) << log.All();
    ASSERT_TRUE(Run("an"));
    EXPECT_EQ(Analysis()->GetPresetCount(), 2);
}

TEST_F(PCAActionsTest, APresetFileAbove64MiBOrNotRegularIsSkipped)
{
    WriteFile(Presets(), "one.xml", Preset(R"(a="1" b="2")"));
    WriteFile(Presets(), "two.xml", Preset(R"(a="4" b="9")"));
    // Opening a pipe for reading normally blocks until a writer appears, so an analysis that
    // opened it like a file would hang. The watch reports whether that happened.
    const TestSupport::CWatchedFifo pipe(Presets() + "/pipe.xml");
    // A valid preset padded with white space past the bound.
    std::ofstream big(Presets() + "/big.xml", std::ios::binary);
    // White space after the root element keeps the XML valid, so only the size can exclude this
    // file.
    big << Preset(R"(a="8" b="3")");
    const std::string spaces(1 << 20, ' ');
    // The comparison includes the bound itself, so the file always ends up larger: for 64 MiB the
    // loop writes 65 blocks of 1 MiB.
    for (std::int64_t written = 0; written <= ModelActions::CPCAnalyzeAction::kMaxPresetFileSize;
         written += static_cast<std::int64_t>(spaces.size()))
        big << spaces;
    // Closing flushes the stream, so the analysis sees the full size.
    big.close();
    ASSERT_TRUE(LoadAnalysis(Roots())) << log.All();
    ASSERT_TRUE(Run("an"));
    EXPECT_EQ(Analysis()->GetPresetCount(), 2);
    EXPECT_FALSE(pipe.Blocked());
}

TEST_F(PCAActionsTest, ProjectionPlacesAPresetWhereTheMapHasIt)
{
    WriteFile(Presets(), "one.xml", Preset(R"(a="1" b="2")"));
    WriteFile(Presets(), "two.xml", Preset(R"(a="4" b="9")"));
    WriteFile(Presets(), "three.xml", Preset(R"(a="8" b="3")"));
    ASSERT_TRUE(LoadAnalysis(Roots())) << log.All();
    ASSERT_TRUE(Run("an"));
    // "two" is the third file in name order.
    Param("a")->SetValue(4);
    Param("b")->SetValue(9);
    ASSERT_TRUE(Run("proj"));
    EXPECT_NEAR(Value("x"), Member(2, "x"), 1e-12);
    EXPECT_NEAR(Value("y"), Member(2, "y"), 1e-12);

    // Overwritten so that the values below must come from the synthesis, which reads the x and y
    // left by the projection.
    Param("a")->SetValue(0);
    Param("b")->SetValue(0);
    ASSERT_TRUE(Run("syn"));
    // Two variables on two axes lose nothing, so the way back gives the preset's own values up to
    // rounding.
    EXPECT_NEAR(Value("a"), 4, 1e-9);
    EXPECT_NEAR(Value("b"), 9, 1e-9);
    EXPECT_EQ(Value("closest"), 2);
}

TEST_F(PCAActionsTest, AStoredEmptyAnalysisProjectsNothing)
{
    ASSERT_TRUE(LoadAnalysis(Roots())) << log.All();
    CPCADataPropertyValue empty;
    // Replaces the property with a value that holds no analysis; "an" is never run here.
    model.GetObjectsDictionary()->GetCustomProperty("pca", false)->SetValue(empty);
    // Differs from the start value of x, so a projection that wrote anything would show.
    Param("x")->SetValue(0.25);
    ASSERT_TRUE(Run("proj"));
    ASSERT_TRUE(Run("syn"));
    EXPECT_EQ(Value("x"), 0.25);
    EXPECT_EQ(Value("a"), 5);
    EXPECT_EQ(Value("closest"), 0);
}

struct SynthesisCase
{
    const char* name;
    const char* aAttributes;
    const char* xAttributes;
    const char* synthesisAttributes;
    // Expected value of "a" after the synthesis: 10 when it was written, 3 when it kept what the
    // test had set.
    double a;
};

class PCASynthesisTest : public PCAActionsTest, public ::testing::WithParamInterface<SynthesisCase>
{
};

TEST_P(PCASynthesisTest, LockedParametersTheEndsOfTheRangeAndParametersBeyondTheVariables)
{
    // On 0 to 10 this value is the position 0.99999999995, just short of the maximum.
    WriteFile(Presets(), "one.xml", Preset(R"(a="9.9999999995" b="2" c="1")"));
    WriteFile(Presets(), "two.xml", Preset(R"(a="4" b="9" c="5")"));
    WriteFile(Presets(), "three.xml", Preset(R"(a="1" b="3" c="3")"));
    // "an3" stores its analysis of three variables in the same property "pca". "syn4" names four
    // parameters, so d has no variable behind it.
    const std::string more = R"(<PARAM id="c" min="0" max="10" default="5"/>
        <PARAM id="d" min="0" max="10" default="7"/>
        <ACTION id="an3" type="PCAnalyze" property_id="pca" param_ids="a;b;c" root_path=")" +
                             Presets() + R"(" param_paths="Params/a;Params/b;Params/c"/>
        <ACTION id="syn4" type="PCSynthesize" property_id="pca" param_ids="a;b;c;d" x_param_id="x" y_param_id="y"
          )" + GetParam().synthesisAttributes +
                             R"(/><REQUIRED_OBJECTS object_ids="an3;syn4"/>)";
    ASSERT_TRUE(LoadAnalysis(Roots(), more, GetParam().aAttributes, GetParam().xAttributes)) << log.All();
    ASSERT_TRUE(Run("an3"));
    ASSERT_EQ(Analysis()->GetVariableCount(), 3);
    // x and y on "one" (the first file in name order).
    std::vector<double> one{0.99999999995, 0.2, 0.1};
    double x = 0;
    double y = 0;
    // The map has two axes for three variables, but three presets always lie in one plane, so b
    // and c can still be recovered to within 1e-9.
    ASSERT_TRUE(Analysis()->GetMap().ProjectToMap(one, x, y));
    Param("x")->SetValue(x);
    Param("y")->SetValue(y);
    // Marker values: a keeps 3 only if the synthesis skips it, and d has to change from 1 to its
    // default.
    Param("a")->SetValue(3);
    Param("d")->SetValue(1);
    ASSERT_TRUE(Run("syn4"));
    // Compared exactly, because a result this close to the end of the range must become the end
    // itself, 10 and not 9.9999999995.
    EXPECT_EQ(Value("a"), GetParam().a);
    EXPECT_NEAR(Value("b"), 2, 1e-9);
    EXPECT_NEAR(Value("c"), 1, 1e-9);
    EXPECT_EQ(Value("d"), 7) << "a parameter beyond the variables gets its default";
}

// A lock alone does not keep the synthesis from writing a parameter. It is skipped only when
// ignore_locked_params is the text "true"; "1" has no effect. A lock on x changes nothing, since
// the synthesis only reads x.
INSTANTIATE_TEST_SUITE_P(Params, PCASynthesisTest,
                         ::testing::Values(SynthesisCase{"NearMaximumIsMaximum", "", "", "", 10.0},
                                           SynthesisCase{"LockedButNotIgnored", R"(locked="always")", "", "",
                                                         10.0},
                                           SynthesisCase{"LockedAndIgnored", R"(locked="always")", "",
                                                         R"(ignore_locked_params="true")", 3.0},
                                           SynthesisCase{"IgnoreNeedsTheExactText", R"(locked="always")", "",
                                                         R"(ignore_locked_params="1")", 10.0},
                                           SynthesisCase{"ALockedAxisDoesNotMatter", "", R"(locked="always")",
                                                         R"(ignore_locked_params="true")", 10.0}),
                         [](const ::testing::TestParamInfo<SynthesisCase>& info)
                         { return std::string(info.param.name); });
} // namespace
} // namespace Orvik::AppEngine::Testing
