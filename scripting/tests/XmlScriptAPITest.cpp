/*
 * Exercises the script functions that parse and write XML, from strings and from files, and checks
 * the text that comes back. Scripts build or parse XmlNode trees and turn them into text with the
 * helper functions compiled in SetUp. SetUp also creates three folders and admits one for writing
 * and one for reading, which the file tests rely on. Trees that contain themselves or are nested
 * too deeply must be refused on writing, and their nodes must still be reclaimed by the garbage
 * collector.
 */
#include "scripting/engine/api/XmlScriptAPI.h"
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

// Scripts over the XML API; "w(root)" gives the compact text of a tree or
// "refused:", "chain(n)" a tree n elements deep.
constexpr const char* kHelpers = R"(
string w(XmlNode@ root, bool sorted = false)
{
    string text;
    return XmlWrite(root, text, sorted) ? text : "refused:" + text;
}
XmlNode@ element(const string &in name)
{
    XmlNode n;
    n.name = name;
    return n;
}
XmlNode@ chain(int depth)
{
    XmlNode@ root = element("n");
    XmlNode@ last = root;
    for (int i = 1; i < depth; ++i)
    {
        XmlNode@ child = element("n");
        last.childNodes.insertLast(child);
        @last = child;
    }
    return root;
}
)";

// Written output starts with this text, with no line break before the root element.
constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

class XmlScriptAPI : public Testing::CScriptTest
{
protected:
    void SetUp() override
    {
        CScriptTest::SetUp();
        ASSERT_TRUE(Build(kHelpers)) << log.All();
        // Each folder gets a document that names the folder, so the attribute a script reads back
        // tells which file was opened. The "outside" folder is never admitted below.
        for (const char* folder : {"inside", "readonly", "outside"})
        {
            std::filesystem::create_directory(root.File(folder));
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a script opens it.
            std::ofstream(root.File(folder) + "/doc.xml") << "<doc from=\"" << folder << "\"/>";
        }
        System::CAllowedFolders folders;
        folders.AddWriteFolder(root.File("inside").c_str());
        folders.AddReadFolder(root.File("readonly").c_str());
        // The engine gets the list once it is filled; the file scripts run after that.
        engine.SetAllowedFolders(folders);
    }

    std::string In(const char* name) const { return root.File(name); }

    // Objects the collector still tracks after a full collection.
    asUINT TrackedAfterCollection()
    {
        engine.CollectGarbage();
        asUINT current = 0;
        engine.GetEngine()->GetGCStatistics(&current);
        return current;
    }

    TestSupport::CTempFolder root;
};

TEST_P(XmlScriptAPI, ParsedTreesHaveTheDocumentsShape)
{
    // A text or comment node carries its content in name, so "2text 0c" is a node of type 2 named
    // "text" and then an element, type 0, named "c". Comments before the root are dropped, while
    // those inside it stay as nodes of type 1. A CDATA section remains a separate node from the
    // text after it. Malformed, empty and comment-only input gives null. A new node is an element
    // with no name, attributes or children.
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {R"(XmlNode@ n = XmlParse("<!-- c --><root a='1'/>");
            return n.name + " " + string(n.attributes["a"]) + " " + n.childNodes.length();)",
         "root 1 0"},
        {R"(XmlNode@ n = XmlParse("<r>text<c/></r>");
            return "" + n.childNodes[0].type + n.childNodes[0].name + " " + n.childNodes[1].type + n.childNodes[1].name;)",
         "2text 0c"},
        {R"(XmlNode@ n = XmlParse("<r><!--note--><![CDATA[x<y]]> &amp;</r>");
            return "" + n.childNodes[0].type + n.childNodes[0].name + "|" + n.childNodes[1].name + "|" + n.childNodes[2].name;)",
         "1note|x<y| &"},
        {R"(return XmlParse("<r>") is null ? "null" : "tree";)", "null"},
        {R"(return XmlParse("<!-- only -->") is null ? "null" : "tree";)", "null"},
        {R"(return XmlParse("") is null ? "null" : "tree";)", "null"},
        {R"(XmlNode n; return "" + n.type + "[" + n.name + "]" + n.attributes.getSize() + n.childNodes.length();)",
         "0[]00"},
    };
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(Evaluate(code), result) << code << "\n" << log.All();
    }
}

TEST_P(XmlScriptAPI, TreesWriteAsCompactText)
{
    // A std::string, so that + can join it with the literals in the rows.
    const std::string d = kDeclaration;
    // Two attributes are compared only with sorting on, so no row depends on dictionary order. An
    // attribute that holds a number or has an empty name is left out, as are null children,
    // children of an unknown type, and anything below a comment. An unknown type on the root
    // refuses the whole tree and leaves the output text empty. The last row parses and writes
    // again, and single quotes come back as double quotes.
    const struct
    {
        const char* code;
        std::string result;
    } cases[] = {
        {R"(XmlNode@ a = element("a"); a.attributes["x"] = "1"; return w(a);)", d + R"(<a x="1"/>)"},
        {R"(XmlNode@ a = element("a"); a.attributes["b"] = "2"; a.attributes["a"] = "1"; return w(a, true);)",
         d + R"(<a a="1" b="2"/>)"},
        {R"(XmlNode@ a = element("a"); a.attributes["n"] = 5; a.attributes[""] = "e"; return w(a);)",
         d + "<a/>"},
        {R"(XmlNode@ a = element("a"); XmlNode@ c = element("c"); c.type = XmlNodeType(9);
            a.childNodes.insertLast(c); a.childNodes.insertLast(null);
            XmlNode@ t = element("x&y"); t.type = kXmlText; a.childNodes.insertLast(t);
            XmlNode@ m = element("m"); m.type = kXmlComment; m.childNodes.insertLast(element("lost"));
            a.childNodes.insertLast(m); return w(a);)",
         d + "<a>x&amp;y<!--m--></a>"},
        {R"(XmlNode@ a = element("a"); a.type = XmlNodeType(7); return w(a);)", "refused:"},
        {R"(return w(XmlParse("<r k='v'><s>t</s><!--c--></r>"));)", d + R"(<r k="v"><s>t</s><!--c--></r>)"},
    };
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(Evaluate(code), result) << code << "\n" << log.All();
    }
}

TEST_P(XmlScriptAPI, CyclicAndTooDeepTreesAreRefusedAndCollected)
{
    // The depth limit is 256 elements: chain(256) is written and chain(257) refused. The written
    // chain has 255 * 7 + 4 = 1789 characters of tags, well over the 1000 asked for. One node
    // placed twice under the same parent is not a cycle and is written twice.
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {R"(XmlNode@ a = element("a"); XmlNode@ b = element("b");
            a.childNodes.insertLast(b); b.childNodes.insertLast(a); return w(a);)",
         "refused:"},
        {R"(XmlNode@ a = element("a"); a.childNodes.insertLast(a); return w(a);)", "refused:"},
        {R"(return w(chain(300));)", "refused:"},
        {R"(return w(chain(257));)", "refused:"},
        {R"(return w(chain(256)).length() > 1000 ? "written" : "short";)", "written"},
        {R"(XmlNode@ a = element("a"); XmlNode@ s = element("s"); a.childNodes.insertLast(s);
            a.childNodes.insertLast(s); return w(a);)",
         R"(<?xml version="1.0" encoding="UTF-8"?><a><s/><s/></a>)"},
    };
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(Evaluate(code), result) << code << "\n" << log.All();
        // Two nodes that hold each other keep their reference counts above zero, so only the
        // collector can free them. The helpers define functions and no globals, so nothing should
        // remain tracked once a script has returned.
        EXPECT_EQ(TrackedAfterCollection(), 0u) << code;
    }
}

TEST_P(XmlScriptAPI, FilesAreReadAndWrittenOnlyWhereTheFoldersAdmit)
{
    // Opening a named pipe for reading normally waits for a writer, so an unguarded read would
    // hang here. The pipe has to exist for the whole loop, and it is queried at the end.
    const TestSupport::CWatchedFifo pipe(In("inside/pipe.xml"));
    const struct
    {
        // Built at run time, because the paths depend on the temporary folder.
        std::string code;
        const char* result;
    } cases[] = {
        {"XmlNode@ n = XmlParseFile(\"" + In("inside/doc.xml") +
             "\"); return string(n.attributes[\"from\"]);",
         "inside"},
        {"XmlNode@ n = XmlParseFile(\"" + In("readonly/doc.xml") +
             "\"); return string(n.attributes[\"from\"]);",
         "readonly"},
        {"return XmlParseFile(\"" + In("outside/doc.xml") + "\") is null ? \"null\" : \"tree\";", "null"},
        {"return XmlParseFile(\"" + In("inside/../outside/doc.xml") + "\") is null ? \"null\" : \"tree\";",
         "null"},
        {"return XmlParseFile(\"" + In("inside/missing.xml") + "\") is null ? \"null\" : \"tree\";", "null"},
        {"return XmlParseFile(\"" + pipe.Path() + "\") is null ? \"null\" : \"tree\";", "null"},
        {"return \"\" + XmlWriteFile(element(\"w\"), \"" + In("inside/w.xml") + "\");", "true"},
        {"return \"\" + XmlWriteFile(element(\"w\"), \"" + In("readonly/w.xml") + "\");", "false"},
        {"return \"\" + XmlWriteFile(element(\"w\"), \"" + In("outside/w.xml") + "\");", "false"},
        {"return \"\" + XmlWriteFile(chain(300), \"" + In("inside/deep.xml") + "\");", "false"},
    };
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(Evaluate(code.c_str()), result) << code << "\n" << log.All();
    }
    // The disk is checked besides the return value: a refused write must not leave even an empty
    // file behind.
    EXPECT_TRUE(std::filesystem::exists(In("inside/w.xml")));
    EXPECT_FALSE(std::filesystem::exists(In("readonly/w.xml")));
    EXPECT_FALSE(std::filesystem::exists(In("outside/w.xml")));
    EXPECT_FALSE(std::filesystem::exists(In("inside/deep.xml")));
    EXPECT_FALSE(pipe.Blocked());
}

TEST_P(XmlScriptAPI, FilesAreReadUpToTheirBound)
{
    // The bound is inclusive: a file of exactly kMaxXmlFileBytes parses and one byte more gives
    // null.
    for (const std::size_t size : {kMaxXmlFileBytes, kMaxXmlFileBytes + 1})
    {
        const std::string path = In("inside/big.xml");
        {
            std::ofstream file(path, std::ios::binary);
            // The tags take 5 + 6 = 11 bytes, and spaces fill the rest up to the wanted size.
            file << "<big>" << std::string(size - 11, ' ') << "</big>";
        }
        // The stream was closed by the end of its block; measured earlier, the size could miss
        // buffered bytes.
        ASSERT_EQ(std::filesystem::file_size(path), size);
        const std::string code = "return XmlParseFile(\"" + path + "\") is null ? \"null\" : \"tree\";";
        EXPECT_EQ(Evaluate(code.c_str()), size == kMaxXmlFileBytes ? "tree" : "null") << size;
    }
}

TEST_P(XmlScriptAPI, ADocumentTypeNamingALocalFileReadsNothing)
{
    std::ofstream(In("inside/secret.txt")) << "SECRET";
    // The entity points at a file in an admitted folder, so the folder list alone would not keep
    // its text out. Single quotes surround the address because the script string itself uses
    // double quotes.
    const std::string code = R"(XmlNode@ n = XmlParse("<!DOCTYPE r [<!ENTITY s SYSTEM 'file://)" +
                             In("inside/secret.txt") +
                             R"('>]><r>&s;</r>"); return n is null ? "null" : w(n);)";
    // Both a null tree and a tree without the file's text pass; only the appearance of that text
    // fails.
    EXPECT_EQ(Evaluate(code.c_str()).find("SECRET"), std::string::npos) << log.All();
}

TEST_P(XmlScriptAPI, EveryDeclarationIsRegistered)
{
    asIScriptEngine& e = *engine.GetEngine();
    // The lookup compares whole signatures, so a changed parameter or return type gives null just
    // as a missing function does.
    for (const char* declaration :
         {"XmlNode@ XmlParseFile(const string&in)", "XmlNode@ XmlParse(const string&in)",
          "bool XmlWriteFile(const XmlNode&in,const string&in,bool)",
          "bool XmlWrite(const XmlNode&in,string&out,bool)"})
    {
        EXPECT_NE(e.GetGlobalFunctionByDecl(declaration), nullptr) << declaration;
    }
    const asITypeInfo* node = e.GetTypeInfoByName("XmlNode");
    // Fatal, because the checks below dereference the type.
    ASSERT_NE(node, nullptr);
    // The collection of cyclic trees depends on this flag; without it the collector does not track
    // the type.
    EXPECT_NE(node->GetFlags() & asOBJ_GC, 0u);
    // The four are type, name, attributes and childNodes, the ones the scripts above use.
    EXPECT_EQ(node->GetPropertyCount(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Bindings, XmlScriptAPI, ::testing::Values(EBinding::Native, EBinding::Generic),
                         Testing::BindingName);
} // namespace
} // namespace Orvik::AngelScriptEngine
