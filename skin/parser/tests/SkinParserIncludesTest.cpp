/*
 * Checks how the parser pulls other files into a skin and turns file attributes into paths, using
 * real files, a pipe and a link in a temporary folder. A test writes its files, parses, and
 * compares what reached the element handlers with an exact string, taken from the shared trace or
 * gathered by its own handler; errors are looked up in the recording log. The skin lives in skin/,
 * which leaves the folder above it for files that must be out of reach. Handler output piles up
 * across parses, so a test that compares it twice clears it in between.
 */
#include "skin/parser/CSkinParser.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;
using Testing::kError;

// skin/main.xml with skin/sub/, skin/sub/deeper/ and a file beside skin/.
class SkinParserIncludesTest : public testing::Test
{
protected:
    SkinParserIncludesTest() : parser(&log)
    {
        // mkdir makes one level at a time, so skin/ has to come first. The dot in dot.folder
        // serves the look-up test, where a suffix must not land in a folder name.
        mkdir(Path("skin").c_str(), 0700);
        mkdir(Path("skin/sub").c_str(), 0700);
        mkdir(Path("skin/dot.folder").c_str(), 0700);
        trace.Register(parser, {"SKIN", "A", "B"});
        // Naming the root also reserves its tag: an included file that uses SKIN is refused.
        parser.SetRootElementName("SKIN");
    }
    std::string Path(const std::string& name) const { return root.File(name); }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a parse can open it.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Skin() const { return Path("skin/main.xml"); }

    // The order of these members matters. The parser takes the address of log in the constructor,
    // so log must be built before it and outlive it; root comes first and is therefore destroyed
    // last.
    TestSupport::CTempFolder root;
    CRecordingLog log;
    CSkinParser parser;
    CElementTrace trace;
};

TEST_F(SkinParserIncludesTest, IncludedFilesShareTheParseAndResolveAgainstTheTopLevelFolder)
{
    // The nested name is sub/leaf.xml although part.xml itself lies in sub/. Resolved against the
    // including file it would become skin/sub/sub/leaf.xml and be missing.
    Write("skin/sub/part.xml", "<A f='$_FILE_$' d='$_DIR_$'>\n<INCLUDE file='sub/leaf.xml'/>\n"
                               "<VARIABLE id='v' value='set inside'/></A>");
    Write("skin/sub/leaf.xml", "<B/>");
    Write("skin/main.xml", "<SKIN>\n<INCLUDE file='sub/part.xml'/>\n<B v='$v$' f='$_FILE_$'/></SKIN>");
    EXPECT_TRUE(parser.ParseFile(Skin().c_str())) << log.All();
    // Inside part.xml the built-in variables name that file and its folder, with a trailing slash;
    // back in main.xml $_FILE_$ is the skin again. The variable v, set in the included file, is
    // still known afterwards. Attributes appear in name order, so d precedes f whatever the source
    // order.
    EXPECT_EQ(trace.text, "<SKIN><A d=" + Path("skin/sub/") + " f=" + Path("skin/sub/part.xml") +
                              "><B></B></A><B f=" + Skin() + " v=set inside></B></SKIN>");
    EXPECT_STREQ(parser.GetCurrentFilePath(), "");
}

TEST_F(SkinParserIncludesTest, AnIncludedFileMayNotUseTheRootTagAndEmptyContentIsNoDocument)
{
    // The refused SKIN start leaves no trace, but its child and its end do, hence one start and
    // two ends in the expected text.
    Write("skin/part.xml", "<SKIN><A/></SKIN>");
    Write("skin/main.xml", "<SKIN><INCLUDE file='part.xml'/><INCLUDE content=''/></SKIN>");
    EXPECT_FALSE(parser.ParseFile(Skin().c_str()));
    EXPECT_TRUE(log.Has(kError, "Invalid file: 'SKIN' is reserved for root element"));
    EXPECT_EQ(trace.text, "<SKIN><A></A></SKIN></SKIN>")
        << "the children are handled; the refused end still ends";
    // The fatal error comes from content='', since an empty text has no root element; part.xml is
    // well formed. The rfind call with position 0 is a prefix test.
    bool fatal = false;
    for (const auto& entry : log.entries)
    {
        fatal = fatal || entry.text.rfind("Fatal error line 1: ", 0) == 0;
    }
    EXPECT_TRUE(fatal) << log.All();
}

TEST_F(SkinParserIncludesTest, IncludeOnceAndMissingFiles)
{
    // The two A elements come from the first INCLUDE_ONCE and the plain INCLUDE, which does not
    // care what was read before. './once.xml' counts as the same file as 'once.xml' and is
    // skipped.
    Write("skin/once.xml", "<A/>");
    Write("skin/main.xml",
          "<SKIN>\n<INCLUDE_ONCE file='once.xml'/>\n<INCLUDE_ONCE file='./once.xml'/>"
          "<INCLUDE_ONCE file='gone.xml' ignore_missing='true'/><INCLUDE_ONCE file='gone.xml'/>"
          "<INCLUDE file='once.xml'/>\n<INCLUDE file='none.xml' ignore_missing='TRUE'/></SKIN>");
    EXPECT_FALSE(parser.ParseFile(Skin().c_str()));
    EXPECT_EQ(trace.text, "<SKIN><A></A><A></A></SKIN>");
    // The single error belongs to none.xml, because 'TRUE' in capitals does not switch
    // ignore_missing on. The second gone.xml is silent even without the attribute: the first
    // INCLUDE_ONCE has already used up that name.
    EXPECT_EQ(log.Count(kError), 1) << log.All();
    EXPECT_TRUE(log.Has(kError, Path("skin/none.xml") + ": file does not exist"));
}

TEST_F(SkinParserIncludesTest, NamedPipesAreMissingFiles)
{
    // Opening a pipe for reading normally waits for a writer, so a parser that merely tried to
    // open it would hang the test. It has to find out that this is no regular file first.
    TestSupport::CWatchedFifo pipe(Path("skin/pipe.xml"));
    Write("skin/main.xml", "<SKIN><INCLUDE file='pipe.xml' ignore_missing='true'/><A/>"
                           "<INCLUDE_ONCE file='pipe.xml'/></SKIN>");
    EXPECT_FALSE(parser.ParseFile(Skin().c_str()));
    EXPECT_EQ(trace.text, "<SKIN><A></A></SKIN>");
    // The INCLUDE is silenced by ignore_missing, and being a plain INCLUDE it does not mark the
    // name as done, so the INCLUDE_ONCE still reports it. The count is taken before the next parse
    // can add entries of its own.
    EXPECT_EQ(log.Count(kError), 1) << log.All();
    EXPECT_TRUE(log.Has(kError, pipe.Path() + ": file does not exist"));
    EXPECT_FALSE(parser.ParseFile(pipe.Path().c_str())) << "nor is a pipe read as the skin";
    EXPECT_FALSE(pipe.Blocked());
}

TEST_F(SkinParserIncludesTest, InlineContentAndMessagesOfIncludedFiles)
{
    Write("skin/sub/broken.xml", "<A>\n<REPEAT count='2*('/>\n<B></A>");
    Write("skin/main.xml", "<SKIN><INCLUDE content='&lt;A/&gt;' file='sub/broken.xml'/>\n"
                           "<INCLUDE file='sub/broken.xml'/>\n<B/></SKIN>");
    EXPECT_FALSE(parser.ParseFile(Skin().c_str()));
    // The first include has both attributes and content wins, giving the complete A. The second
    // gives an A and a B that never get their ends, then main.xml carries on with its own B.
    EXPECT_EQ(trace.text, "<SKIN><A></A><A><B><B></B></SKIN>") << "a fatal error ends only the included file";
    bool named = false;
    for (const auto& entry : log.entries)
    {
        named = named || (entry.text.rfind("Fatal error line 3: ", 0) == 0 &&
                          entry.text.find(" (sub/broken.xml)") != std::string::npos);
    }
    EXPECT_TRUE(named) << log.All();
    EXPECT_TRUE(log.Has(kError, "Line 2:'2*(' is an invalid formula.")) << "the line is the included file's";
}

TEST_F(SkinParserIncludesTest, AnAbandonedIncludedFileLeavesNoTemplateUseOpen)
{
    // The inner use of T is still open when </B> breaks the file, so its closing part, 'close
    // inner', must never appear. If that use stayed on the parser's stack, the </T> in main.xml
    // would end it instead of the outer one.
    Write("skin/broken.xml", "<B><T p='inner'><A n='child'/></B>");
    Write("skin/main.xml",
          "<SKIN><TEMPLATE id='T'><A n='open $p$'/><TEMPLATE_INNER_CONTENT/><A n='close $p$'/>"
          "</TEMPLATE><T p='outer'><INCLUDE file='broken.xml'/></T><A n='after'/></SKIN>");
    EXPECT_FALSE(parser.ParseFile(Skin().c_str()));
    EXPECT_EQ(trace.text,
              "<SKIN><A n=open outer></A><B><A n=open inner></A><A n=child></A><A n=close outer></A>"
              "<A n=after></A></SKIN>")
        << "the use left open by the broken file is dropped; the outer use ends where it ends";
}

TEST_F(SkinParserIncludesTest, TheTopLevelFolderIsReadableAndNothingAboveIt)
{
    // The file exists, yet both the relative and the absolute way to it are refused, and the
    // message is the same as for a missing file.
    Write("outside.xml", "<A/>");
    Write("skin/main.xml",
          "<SKIN><INCLUDE file='../outside.xml'/><INCLUDE file='" + Path("outside.xml") + "'/></SKIN>");
    EXPECT_FALSE(parser.ParseFile(Skin().c_str()));
    EXPECT_EQ(trace.text, "<SKIN></SKIN>");
    EXPECT_TRUE(log.Has(kError, Path("outside.xml") + ": file does not exist")) << log.All();

    // The client's folders are added to the default.
    System::CAllowedFolders folders;
    folders.AddReadFolder(root.Path().c_str());
    parser.SetAllowedFolders(folders);
    trace.text.clear();
    EXPECT_TRUE(parser.ParseFile(Skin().c_str())) << log.All();
    EXPECT_EQ(trace.text, "<SKIN><A></A><A></A></SKIN>");
}

TEST_F(SkinParserIncludesTest, AStringParseReadsOnlyTheClientsFolders)
{
    Write("skin/a.xml", "<A/>");
    // The current directory says where relative names start but grants no access. ParseFile allows
    // the skin's own folder by default; a string has no such folder, so a.xml stays unreadable
    // until the client allows it.
    parser.SetCurrentDirectory(Path("skin/").c_str());
    EXPECT_FALSE(parser.ParseString("<SKIN><INCLUDE file='a.xml'/></SKIN>"));
    EXPECT_EQ(trace.text, "<SKIN></SKIN>");
    System::CAllowedFolders folders;
    folders.AddReadFolder(Path("skin").c_str());
    parser.SetAllowedFolders(folders);
    // Set again so that the second parse does not depend on the first having kept it.
    parser.SetCurrentDirectory(Path("skin/").c_str());
    trace.text.clear();
    EXPECT_TRUE(parser.ParseString("<SKIN><INCLUDE file='a.xml'/></SKIN>"));
    EXPECT_EQ(trace.text, "<SKIN><A></A></SKIN>");
}

TEST_F(SkinParserIncludesTest, FileLookUps)
{
    Write("skin/knob.png", "x");
    Write("skin/knob_hover.png", "x");
    Write("skin/dot.folder/plain", "x");
    // This folder is a decoy: a suffix placed at the first dot of 'dot.folder/plain' would find
    // dot_hover.folder/plain and give the wrong answer.
    mkdir(Path("skin/dot_hover.folder").c_str(), 0700);
    Write("skin/dot_hover.folder/plain", "x");
    Write("skin/m_mouse_mask.png", "x");
    Write("outside.png", "x");
    Write("skin/main.xml", "<SKIN><A/></SKIN>");
    std::string results;
    // The look-ups hand over a new[] array or null, and the caller must free it; delete[] accepts
    // null.
    const auto show = [&results](char* path)
    {
        results += (path != nullptr ? std::string(path) : std::string("null")) + ";";
        delete[] path;
    };
    parser.RegisterStartElementHandler(
        "A",
        [&](Containers::INamedAttributes&)
        {
            Containers::CNamedAttributes attributes;
            attributes.SetAttribute("image", "knob.png");
            attributes.SetAttribute("plain", "dot.folder/plain");
            attributes.SetAttribute("m", "m.png");
            attributes.SetAttribute("far", "../outside.png");
            // FindFileAttribute falls back to the plain file: knob_hover.png exists and is
            // returned, while knob_pressed.png does not and gives knob.png.
            show(parser.FindFileAttribute(attributes, {"image", "_hover"}));
            show(parser.FindFileAttribute(attributes, {"image", "_pressed"}));
            // The suffix goes before the file name's extension only: a '.' in a
            // folder name is no extension, and a name without one is used as it is.
            show(parser.FindDerivedFile(attributes, {"plain", "_hover"}));
            show(parser.GetFileAttribute(attributes, "plain", "_x", "_2x"));
            // Suffixes are joined in order, so m.png becomes m_mouse_mask.png; m.png itself need
            // not exist.
            show(parser.FindFileAttributeWithSuffix(attributes, {"m"}, {"_mouse", "_mask"}));
            // The parts are joined to the attribute name 'far'. Its file exists but lies above
            // skin/, so the answer is null.
            show(parser.GetFileAttributeByParts(attributes, {"fa", "r"}));
            show(parser.GetFileAttribute(attributes, "none", nullptr, nullptr));
            return true;
        });
    EXPECT_TRUE(parser.ParseFile(Skin().c_str()));
    const std::string skin = Path("skin/");
    EXPECT_EQ(results, skin + "knob_hover.png;" + skin + "knob.png;" + skin + "dot.folder/plain;" + skin +
                           "dot.folder/plain;" + skin + "m_mouse_mask.png;null;null;");
}

TEST_F(SkinParserIncludesTest, DerivedFileAnswersHoldForOneParseAndPerFolder)
{
    // The answers are kept for the parse: a file added or removed during it
    // is seen by the next parse only; another folder or name asks anew.
    Write("skin/knob.png", "x");
    Write("skin/knob_hover.png", "x");
    Write("skin/other/knob.png", "x");
    Write("skin/main.xml", "<SKIN><A/><A/></SKIN>");
    std::string results;
    const auto show = [&results](char* path)
    {
        results += (path != nullptr ? std::string(path) : std::string("null")) + ";";
        delete[] path;
    };
    int visit = 0;
    parser.RegisterStartElementHandler("A",
                                       [&](Containers::INamedAttributes&)
                                       {
                                           Containers::CNamedAttributes attributes;
                                           attributes.SetAttribute("image", "knob.png");
                                           attributes.SetAttribute("other", "knob.png");
                                           // Copied into a string, because the directory is
                                           // changed below and must be put back for the next A.
                                           const std::string folder = parser.GetCurrentDirectory();
                                           show(parser.FindDerivedFile(attributes, {"image", "_hover"}));
                                           // Unlike FindFileAttribute, FindDerivedFile gives null
                                           // when the suffixed file is missing, even though
                                           // knob.png is there.
                                           show(parser.FindDerivedFile(attributes, {"image", "_pushed"}));
                                           show(parser.FindDerivedFile(attributes, {"other", "_hover"}));
                                           parser.SetCurrentDirectory(Path("skin/other/").c_str());
                                           show(parser.FindDerivedFile(attributes, {"image", "_hover"}));
                                           parser.SetCurrentDirectory(folder.c_str());
                                           // visit is not reset between parses, so the files
                                           // change once, after the first of four calls. The
                                           // second call must repeat the old answers, and the
                                           // second parse must see the new files.
                                           if (++visit == 1)
                                           {
                                               std::remove(Path("skin/knob_hover.png").c_str());
                                               Write("skin/knob_pushed.png", "x");
                                           }
                                           return true;
                                       });
    const std::string skin = Path("skin/");
    const std::string first = skin + "knob_hover.png;null;" + skin + "knob_hover.png;null;";
    EXPECT_TRUE(parser.ParseFile(Skin().c_str()));
    EXPECT_EQ(results, first + first);
    results.clear();
    EXPECT_TRUE(parser.ParseFile(Skin().c_str()));
    const std::string second = "null;" + skin + "knob_pushed.png;null;null;";
    EXPECT_EQ(results, second + second);
}

TEST_F(SkinParserIncludesTest, ALinkIsJudgedByWhereItLedWhenTheParseStarted)
{
    // Where a path really lies is asked once per parse: a link turned to lead
    // out of the skin's folder during a parse is refused from the next parse.
    mkdir(Path("skin/art").c_str(), 0700);
    Write("skin/art/knob.png", "x");
    Write("outside.png", "x");
    // ASSERT, because the rest means nothing without the link. It starts out pointing inside
    // skin/, so it is allowed.
    ASSERT_EQ(symlink(Path("skin/art/knob.png").c_str(), Path("skin/knob.png").c_str()), 0);
    Write("skin/main.xml", "<SKIN><A/><A/></SKIN>");
    std::string results;
    int visit = 0;
    parser.RegisterStartElementHandler(
        "A",
        [&](Containers::INamedAttributes&)
        {
            Containers::CNamedAttributes attributes;
            attributes.SetAttribute("image", "knob.png");
            char* const path = parser.GetFileAttributeByParts(attributes, {"image"});
            results += (path != nullptr ? std::string(path) : "null") + ";";
            delete[] path;
            if (++visit == 1)
            {
                // remove deletes the link, not its target, and must come first because symlink
                // fails on an existing name.
                std::remove(Path("skin/knob.png").c_str());
                symlink(Path("outside.png").c_str(), Path("skin/knob.png").c_str());
            }
            return true;
        });
    EXPECT_TRUE(parser.ParseFile(Skin().c_str()));
    // The answer is the path of the link itself, not of the file it leads to.
    EXPECT_EQ(results, Path("skin/knob.png") + ";" + Path("skin/knob.png") + ";");
    results.clear();
    EXPECT_TRUE(parser.ParseFile(Skin().c_str()));
    EXPECT_EQ(results, "null;null;");
}
} // namespace
} // namespace Orvik::AppEngine
