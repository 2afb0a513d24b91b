/*
 * Exports the state of one parser, mostly from an element handler in the middle of a parse, and
 * imports it into another to see what came across. An EXPORT element marks the point in the
 * document where the state is taken, so it holds the variables, definitions, templates and file
 * known there. The receiving parser is then fed elements by direct calls, and its trace shows
 * which of them it can resolve.
 */
#include "skin/parser/CSkinParser.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;

// Runs a document in a parser and exports its state from within.
class SkinParserStateTest : public testing::Test
{
protected:
    // Just the target is traced, so elements parsed by the source leave nothing in the text.
    SkinParserStateTest() : source(&log), target(&log) { trace.Register(target, {"A", "B"}); }

    // Returns null if the document has no EXPORT element. The handler refers to locals of this
    // call, so a document with EXPORT has to be parsed through this function or after registering
    // another handler.
    std::unique_ptr<CSkinParserState> Export(const char* document, int flags)
    {
        std::unique_ptr<CSkinParserState> state;
        source.RegisterStartElementHandler("EXPORT",
                                           [&](Containers::INamedAttributes&)
                                           {
                                               state.reset(source.ExportState(flags));
                                               return true;
                                           });
        EXPECT_TRUE(source.ParseString(document)) << log.All();
        return state;
    }

    CRecordingLog log;
    CSkinParser source;
    CSkinParser target;
    CElementTrace trace;
};

TEST_F(SkinParserStateTest, ExportedPartsFollowTheFlags)
{
    const char* document = "<R><VARIABLE id='v' value='V'/><DEFINE><X base_type='A' d='x'/></DEFINE>"
                           "<TEMPLATE id='T'><B t='$p$'/></TEMPLATE><EXPORT/></R>";
    struct Case
    {
        int flags;
        const char* expected;
    };
    // A part that was left out shows up as something unresolved: without the variables v stays the
    // text $v$, and without the definition or the template the elements X and T leave no trace.
    // With 15 all three parts arrive.
    const Case cases[] = {
        {CSkinParserState::kVariables, "<A v=V></A>"},
        {CSkinParserState::kDefinitions, "<A v=$v$></A><A base_type=A d=x></A>"},
        {CSkinParserState::kTemplates, "<A v=$v$></A><B t=P></B>"},
        {15, "<A v=V></A><A base_type=A d=x></A><B t=P></B>"},
    };
    for (const Case& c : cases)
    {
        // A new parser for each case, so that nothing imported for an earlier flag can satisfy a
        // later one.
        CSkinParser fresh(&log);
        CElementTrace seen;
        seen.Register(fresh, {"A", "B"});
        const std::unique_ptr<CSkinParserState> state = Export(document, c.flags);
        ASSERT_NE(state, nullptr);
        fresh.ImportState(*state);
        Containers::CNamedAttributes attributes;
        attributes.SetAttribute("v", "$v$");
        fresh.OnStartElement("A", attributes);
        fresh.OnEndElement("A");
        Containers::CNamedAttributes none;
        fresh.OnStartElement("X", none);
        fresh.OnEndElement("X");
        // The use supplies p, which the template's B element takes up as t=P.
        Containers::CNamedAttributes parameters;
        parameters.SetAttribute("p", "P");
        fresh.OnStartElement("T", parameters);
        fresh.OnEndElement("T");
        EXPECT_EQ(seen.text, c.expected) << c.flags;
    }
}

TEST_F(SkinParserStateTest, ImportedTemplatesAreCopiesAndOwnDefinitionsStay)
{
    const std::unique_ptr<CSkinParserState> state =
        Export("<R><DEFINE><X base_type='B'/></DEFINE><TEMPLATE id='T'><A/></TEMPLATE><EXPORT/></R>", 12);
    Containers::CNamedAttributes definition;
    definition.SetAttribute("base_type", "A");
    Containers::CNamedAttributes attributes;
    // The target defines X on top of A before the import, while the source's X is based on B; the
    // trace tells which of the two is in force.
    target.OnStartElement("DEFINE", attributes);
    target.OnStartElement("X", definition);
    target.OnEndElement("X");
    target.OnEndElement("DEFINE");
    target.ImportState(*state);
    Containers::CNamedAttributes use;
    target.OnStartElement("X", use);
    target.OnEndElement("X");
    EXPECT_EQ(trace.text, "<A base_type=A></A>") << "the importer's own definition stays";
    Containers::CNamedAttributes unload;
    unload.SetAttribute("template_id", "T");
    // Unloading T in the target must not reach into the state it was imported from.
    target.OnStartElement("TEMPLATE_UNLOAD", unload);
    EXPECT_EQ(target.GetState().templates.GetTemplates().Find("T"), nullptr);
    EXPECT_NE(state->templates.GetTemplates().Find("T"), nullptr) << "the record keeps its own copy";
}

TEST_F(SkinParserStateTest, FileFolderAndVariablesOfAnIncludedFile)
{
    TestSupport::CTempFolder folder;
    // EXPORT is the whole included file, so the handler runs while part.xml, not main.xml, is the
    // current file.
    std::ofstream(folder.File("part.xml")) << "<EXPORT/>";
    std::ofstream(folder.File("main.xml")) << "<R><INCLUDE file='part.xml'/></R>";
    std::unique_ptr<CSkinParserState> state;
    source.RegisterStartElementHandler(
        "EXPORT",
        [&](Containers::INamedAttributes&)
        {
            // The handler runs in mid-parse; the pointer takes ownership of the exported state.
            state.reset(source.ExportState(CSkinParserState::kFileAndFolders | CSkinParserState::kVariables));
            return true;
        });
    ASSERT_TRUE(source.ParseFile(folder.File("main.xml").c_str()));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->currentFile, folder.File("part.xml"));
    EXPECT_EQ(state->currentDirectory, folder.Path() + "/");
    EXPECT_STREQ(state->variables.GetValue("_FILE_"), folder.File("part.xml").c_str());
    EXPECT_TRUE(state->allowedFolders.MayRead(folder.File("main.xml").c_str())) << "the folders come along";

    target.ImportState(*state);
    EXPECT_TRUE(target.FileExists(folder.File("main.xml").c_str()));
    // This state is exported without kFileAndFolders. After importing it the target's current
    // directory is empty, not the folder that the first state carried.
    std::unique_ptr<CSkinParserState> onlyVariables(source.ExportState(CSkinParserState::kVariables));
    target.ImportState(*onlyVariables);
    EXPECT_STREQ(target.GetCurrentDirectory(), "");
}
} // namespace
} // namespace Orvik::AppEngine
