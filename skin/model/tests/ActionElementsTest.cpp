/*
 * Loads small models made of action and trigger elements and checks what gets built, what is
 * logged and what runs. A test hands element text to LoadModel, looks the objects up by id and
 * executes them as IConstAction. Script actions end in the fake engine, whose command list and run
 * count are read back. URL actions end in a recording opener that appends to g_opened. That list
 * is shared by the whole file, so ScopedOpener empties it when it installs the recorder.
 */
#include "skin/model/tests/RuntimeElementsTestSupport.h"

#include "skin/model/COpenUrlFunctionWrapperCommand.h"

#include "datamodel/objects/CCaptureString.h"
#include "system/CAllowedFolders.h"

#include <fstream>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// RecordOpen is passed as a plain function pointer and has no object to store into, hence a
// variable at namespace level.
std::vector<std::string> g_opened;

bool RecordOpen(const char* file, const char*)
{
    // The characters are copied into a std::string, so the entry outlives the caller's buffer.
    g_opened.emplace_back(file);
    return true;
}

// Puts the recording opener in place for one test.
class ScopedOpener
{
public:
    // SetOpener returns the opener it replaces; keeping it lets the destructor put it back even
    // when an ASSERT leaves the test early.
    ScopedOpener() : m_previous(COpenUrlFunctionWrapperCommand::SetOpener(&RecordOpen)) { g_opened.clear(); }
    ~ScopedOpener() { COpenUrlFunctionWrapperCommand::SetOpener(m_previous); }
    ScopedOpener(const ScopedOpener&) = delete;
    ScopedOpener& operator=(const ScopedOpener&) = delete;

private:
    COpenUrlFunctionWrapperCommand::Opener m_previous;
};

using ActionElementTest = RuntimeElementsTest;

struct CElementCase
{
    const char* body;
    bool result;
    const char* message;
};

TEST_F(ActionElementTest, ElementsReportTheirFaultsWordForWord)
{
    // The messages start with the type or function as written, so a missing type leaves nothing
    // before the colon. Names are matched by case: 'script' and 'openUrl' are unknown, 'Script'
    // and 'OpenUrl' are not.
    const CElementCase cases[] = {
        {"<ACTION id='a' type='script' exposed='1'/>", false, "script: unkown action type"},
        {"<ACTION id='a' exposed='1'/>", false, ": unkown action type"},
        {"<ACTION type='Script' exposed='1'/>", false, "cannot create script action, id field is empty"},
        {"<FUNCTION_INVOKE_ACTION function='OpenUrl' arg_url=\"'x'\"/>", false,
         "Cannot create action, id field is empty."},
        {"<FUNCTION_INVOKE_ACTION id='f' exposed='1' arg_url=\"'x'\"/><EXPOSED_OBJECTS object_ids='f'/>",
         false, "Cannot create action, 'function' field is empty."},
        {"<FUNCTION_INVOKE_ACTION id='f' function='openUrl' arg_url=\"'x'\"/><EXPOSED_OBJECTS "
         "object_ids='f'/>",
         false, "openUrl: unkown function"},
        {"<FUNCTION_INVOKE_ACTION id='f' function='OpenUrl'/><EXPOSED_OBJECTS object_ids='f'/>", false,
         "Cannot create action, 'arg_url' field is empty."},
        {"<ACTION_TRIGGER event_id='e'/>", false,
         "Cannot create action trigger: empty 'action_id' and 'script' attributes."},
        {"<ACTION_TRIGGER action_id='a'/>", false,
         "Cannot create action trigger: 'event_id' field is empty."},
        {"<ACTION_TRIGGER action_id='a' event_id='e' condition_formula='(('/>", false,
         "ACTION_TRIGGER: cannot create object (invalid formula)"},
    };
    for (const CElementCase& c : cases)
    {
        SCOPED_TRACE(c.body);
        // Log and model are shared by the rows. A message left from an earlier row could satisfy a
        // later one, and old ids would still be registered, so each row starts empty with a new
        // factory.
        log.entries.clear();
        model.ClearAll();
        MakeFactory(nullptr);
        EXPECT_EQ(LoadModel(c.body), c.result);
        EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, c.message));
    }
}

TEST_F(ActionElementTest, ScriptActionWithoutEngineFails)
{
    engines.failing = true;
    EXPECT_FALSE(LoadModel("<ACTION id='a' type='Script' script='x' exposed='1'/>"));
    EXPECT_EQ(Count("no script engine available, cannot use script actions."), 1);
}

TEST_F(ActionElementTest, ScriptActionIsBuiltOnlyWhenReferenced)
{
    // The persistent attribute is enough to get 'used' built. Nothing refers to 'unused', so it
    // yields neither an object nor a script command.
    ASSERT_TRUE(LoadModel("<ACTION id='used' type='Script' script='run();' persistent='1'/>"
                          "<ACTION id='unused' type='Script' script='other();'/>"));
    EXPECT_NE(Find<DataModel::Objects::IConstAction>("used"), nullptr);
    EXPECT_FALSE(Exists("unused"));
    ASSERT_NE(engines.last, nullptr);
    // The fake engine notes a command as id, colon and script.
    EXPECT_EQ(engines.last->commands, std::vector<std::string>{"used:run();"});
    Find<DataModel::Objects::IConstAction>("used")->Execute();
    EXPECT_EQ(ScriptRuns(), 1);
}

TEST_F(ActionElementTest, OpenUrlOpensQuotedTextsAndStringsReadAnew)
{
    const ScopedOpener opener;
    const std::string file = Write("notes.txt", "text");
    System::CAllowedFolders folders;
    folders.AddReadFolder(folder.Path().c_str());
    model.SetAllowedFolders(folders);
    // Inside arg_url, single quotes mark a literal text, while a bare word names a STRING object.
    // 'page' therefore carries the file path itself, and 'link' reads whatever url holds when it
    // runs. The STRING may follow the action that names it.
    ASSERT_TRUE(LoadModel("<FUNCTION_INVOKE_ACTION id='page' function='OpenUrl' arg_url=\"'" + file +
                          "'\"/><FUNCTION_INVOKE_ACTION id='link' function='OpenUrl' arg_url='url'/>"
                          "<STRING id='url' default='https://example.org/a'/>"
                          "<EXPOSED_OBJECTS object_ids='page;link'/>"));
    Find<DataModel::Objects::IConstAction>("page")->Execute();
    Find<DataModel::Objects::IConstAction>("link")->Execute();
    String("url")->SetValue("mailto:someone@example.org");
    Find<DataModel::Objects::IConstAction>("link")->Execute();
    // Executing the link with a script scheme, a mail address with an attach parameter or an
    // executable file opens nothing, so the list stays at the three earlier entries.
    for (const std::string& refused :
         {std::string("javascript:alert(1)"), std::string("mailto:someone@example.org?attach=/etc/passwd"),
          Write("setup.exe", "MZ")})
    {
        String("url")->SetValue(refused.c_str());
        Find<DataModel::Objects::IConstAction>("link")->Execute();
    }
    EXPECT_EQ(g_opened,
              (std::vector<std::string>{file, "https://example.org/a", "mailto:someone@example.org"}));
}

TEST_F(ActionElementTest, OpenUrlWithAMissingStringFailsTheLink)
{
    // A lone quote has no closing partner, so it is not a literal and is looked up as an object id
    // instead. The message begins with that id, which is the quote itself.
    EXPECT_FALSE(LoadModel("<FUNCTION_INVOKE_ACTION id='f' function='OpenUrl' arg_url=\"'\"/>"
                           "<EXPOSED_OBJECTS object_ids='f'/>"));
    EXPECT_TRUE(log.Has(Core::IMessageLog::ErrorLevel, "': Unknown identifier (object does not exist)."));
}
} // namespace
} // namespace Orvik::AppEngine::Testing
