/*
 * Feeds the parser documents that would exhaust memory, stack or time, or reach files and
 * addresses they must not, and checks that each parse ends with an error. A table gives each
 * document, the start of its message and a check on the parser's usage counters. One loop writes
 * the document, parses it on a thread with a small stack, and then parses a plain document with
 * the same parser to show that no state is left over. The tests after it cover the reader's
 * memory, the counting of repeated messages and deep nesting that must still parse.
 */
#include "skin/parser/CSkinParser.h"
#include "skin/parser/tests/DoublingVariables.h"
#include "skin/parser/tests/LeakCheck.h"
#include "skin/parser/tests/SkinParserTestSupport.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/Sanitizers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik::AppEngine
{
namespace
{
using Testing::CElementTrace;
using Testing::CRecordingLog;

// A listening socket on the loopback address that must never see a
// connection.
class CLoopbackListener
{
public:
    CLoopbackListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address leaves the port at 0, so the system picks a free one. That is why
        // getsockname has to read the port back before Url can name it.
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 4);
        // Makes accept return at once when nobody has connected; otherwise WasConnected would
        // block in the good case.
        fcntl(m_socket, F_SETFL, O_NONBLOCK);
    }
    ~CLoopbackListener() { close(m_socket); }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    bool WasConnected() const
    {
        // The system completes connections up to the backlog without an accept, so an attempt made
        // earlier is still found here. Accepting takes it from the queue, so the same connection
        // is reported once.
        const int connection = accept(m_socket, nullptr, nullptr);
        if (connection >= 0)
        {
            close(connection);
            return true;
        }
        return false;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Runs the function on a thread whose stack is 1 MiB; 4 MiB under the thread
// sanitizer, whose instrumented frames are several times larger.
void RunOnSmallStack(const std::function<void()>& function)
{
    // Shifting by 20 multiplies by 1,048,576, so the stack has 1,048,576 bytes, or 4,194,304 under
    // the thread sanitizer.
    constexpr std::size_t kStackBytes = std::size_t(Orvik::TestSupport::kUnderThreadSanitizer ? 4 : 1) << 20;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    // pthread_create passes a single pointer, so the function travels as a heap copy. The new
    // thread takes ownership of it and deletes it even if the call throws.
    auto* call = new std::function<void()>(function);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void*
                  {
                      std::unique_ptr<std::function<void()>> owned(
                          static_cast<std::function<void()>*>(argument));
                      (*owned)();
                      return nullptr;
                  },
                  call),
              0);
    // Waiting here keeps the caller's locals alive for as long as the function uses them by
    // reference, and lets the caller read results without a lock.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

std::string Repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
    {
        result += text;
    }
    return result;
}

struct HostileCase
{
    const char* name;
    // Writes the files of the case into the folder and returns the main document.
    std::function<std::string(const TestSupport::CTempFolder&)> document;
    // The start of the message that the parse must log.
    std::string message;
    // Gets the counters of the failed parse. They show how far the parser went before it stopped,
    // which the message alone does not prove.
    std::function<void(const CSkinParserUsage&)> checkUsage;
    // The element bound the parser is given: the product's, or a lowered one
    // for a row whose shape, not its size, is the point.
    long elementBound = SkinParserLimits::kMaxElements;
};

class SkinParserHostileDocumentsTest : public testing::Test
{
protected:
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // parse opens the file. An existing file is replaced.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    CLoopbackListener listener;
};

TEST_F(SkinParserHostileDocumentsTest, EachEndsFalseWithItsMessageAndTheNextDocumentParses)
{
    // For the rows where the message is the whole point and no counter is checked.
    const auto none = [](const CSkinParserUsage&) {};
    const std::vector<HostileCase> cases = {
        {"external DTD file",
         [](const TestSupport::CTempFolder& f)
         {
             // If the DTD were read, the entity would put its text into A's attribute and so into
             // the trace, where the check after the parse looks for it.
             Write(f.File("x.dtd"), "<!ENTITY e 'leaked'>");
             return "<!DOCTYPE R SYSTEM '" + f.File("x.dtd") + "'><R><A v='&e;'/></R>";
         },
         "Line 1: the external DTD '", none},
        {"external entity file",
         [](const TestSupport::CTempFolder& f)
         {
             Write(f.File("secret.txt"), "secret");
             return "<!DOCTYPE R [<!ENTITY e SYSTEM '" + f.File("secret.txt") + "'>]><R><A>&e;</A></R>";
         },
         "Line 1: the external entity '", none},
        {"external DTD on the loopback address",
         [this](const TestSupport::CTempFolder&)
         { return "<!DOCTYPE R SYSTEM '" + listener.Url("/x.dtd") + "'><R><A/></R>"; },
         "Line 1: the external DTD '" + listener.Url("/x.dtd") + "' is not read.", none},
        {"external entity on the loopback address",
         [this](const TestSupport::CTempFolder&)
         { return "<!DOCTYPE R [<!ENTITY e SYSTEM '" + listener.Url("/e") + "'>]><R><A>&e;</A></R>"; },
         "Line 1: the external entity '" + listener.Url("/e") + "' is not read.", none},
        {"internal entity expansion",
         [](const TestSupport::CTempFolder&)
         {
             // Each entity repeats the one before it ten times: e0 has 10 characters, e1 has 100,
             // and e9 would have 10,000,000,000. The document itself stays tiny. The counter of 1
             // means that R was handed on but A, which carries the reference, was not.
             std::string entities = "<!ENTITY e0 'xxxxxxxxxx'>";
             for (int i = 1; i < 10; ++i)
             {
                 entities += "<!ENTITY e" + std::to_string(i) + " '" +
                             Repeated("&e" + std::to_string(i - 1) + ";", 10) + "'>";
             }
             return "<!DOCTYPE R [" + entities + "]><R><A v='&e9;'/></R>";
         },
         "Fatal error line 1: ", [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.elementsHandedOn, 1); }},
        {"self-include",
         [](const TestSupport::CTempFolder& f)
         {
             Write(f.File("self.xml"), "<A>\n<INCLUDE file='self.xml'/></A>");
             return std::string("<R><INCLUDE file='self.xml'/></R>");
         },
         "Line 2: ", [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.deepestDocumentNesting, 2); }},
        {"two-file cycle",
         [](const TestSupport::CTempFolder& f)
         {
             // The main document, a.xml and b.xml make three levels; the step from b.xml back to
             // a.xml is refused before it becomes a fourth.
             Write(f.File("a.xml"), "<A><INCLUDE file='b.xml'/></A>");
             Write(f.File("b.xml"), "<A><INCLUDE file='a.xml'/></A>");
             return std::string("<R><INCLUDE file='a.xml'/></R>");
         },
         "Line 1: ", [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.deepestDocumentNesting, 3); }},
        {"parent folder",
         [](const TestSupport::CTempFolder& f)
         {
             // The file really exists outside the folder, so the failure is not due to a missing
             // file. The process id keeps test runs side by side from sharing the name.
             Write(f.File("../outside-" + std::to_string(getpid()) + ".xml"), "<A/>");
             return "<R><INCLUDE file='../outside-" + std::to_string(getpid()) + ".xml'/></R>";
         },
         "", none},
        {"absolute path",
         [](const TestSupport::CTempFolder&) { return std::string("<R><INCLUDE file='/etc/passwd'/></R>"); },
         "/etc/passwd: file does not exist", none},
        {"link leading out",
         [](const TestSupport::CTempFolder& f)
         {
             // The link has a permitted name inside the folder but leads out of it. A nesting of 1
             // shows that its target was not opened as a document.
             symlink("/etc/passwd", f.File("link.xml").c_str());
             return std::string("<R><INCLUDE file='link.xml'/></R>");
         },
         "", [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.deepestDocumentNesting, 1); }},
        {"alias cycle",
         [](const TestSupport::CTempFolder&)
         { return std::string("<R><DEFINE><X base_type='Y'/><Y base_type='X'/></DEFINE><X/></R>"); },
         "Line 1: X: more than 32 aliases in a chain; the parse stops.", none},
        {"40 nested doubling templates",
         [](const TestSupport::CTempFolder&)
         {
             std::string templates = "<TEMPLATE id='T0'><A/></TEMPLATE>";
             for (int i = 1; i <= 40; ++i)
             {
                 // Each template uses the one before it twice, so T1 gives 2 A elements, T2 gives
                 // 4, and T40 would give about 1.1 million million. The row lowers the bound to
                 // 20,000; the counter ends at 20,001 because it includes the element that passes
                 // it.
                 const std::string inner = "<T" + std::to_string(i - 1) + "/>";
                 templates += "<TEMPLATE id='T" + std::to_string(i) + "'>" + inner + inner + "</TEMPLATE>";
             }
             return "<R>" + templates + "<T40/></R>";
         },
         "Line 1: more than 20000 elements after expansion; the parse stops.",
         [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.elementsHandedOn, 20001); }, 20000},
        {"nested REPEATs of 65,536",
         [](const TestSupport::CTempFolder&)
         {
             // Together 65,536 times 65,536, or 4,294,967,296 iterations, though each REPEAT alone
             // is within its own limit. The tags themselves come to far fewer than 1,000,000, so
             // the bound is reached because iterations with an empty body count too.
             return std::string("<R><REPEAT count='65536' index_name='i'><REPEAT count='65536'>"
                                "</REPEAT></REPEAT></R>");
         },
         "Line 1: more than 1000000 elements after expansion; the parse stops.",
         [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.elementsHandedOn, 1000001); }},
        {"a REPEAT of 65,537",
         [](const TestSupport::CTempFolder&)
         { return std::string("<R><REPEAT count='65537'><A/></REPEAT></R>"); },
         "Line 1: REPEAT: more than 65536 iterations; the parse stops.",
         [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.elementsHandedOn, 2); }},
        {"40 doubling VARIABLEs",
         [](const TestSupport::CTempFolder&)
         { return "<R>" + Testing::DoublingVariables("xxxxxxxx", 40) + "<A/></R>"; },
         "Line 1: substituted variables passed their bound; the parse stops.", none},
        {"70 KiB formula",
         [](const TestSupport::CTempFolder&)
         { return "<R><VARIABLE id='f' formula='" + Repeated("1+", 35 * 1024) + "1'/><A/></R>"; },
         "f:'1+1+1+", none},
        {"100,000 nested elements",
         [](const TestSupport::CTempFolder&)
         { return "<R>" + Repeated("<A>", 100000) + Repeated("</A>", 100000) + "</R>"; },
         "Line 1: elements nested deeper than 512 levels; the parse stops.",
         [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.deepestNesting, 512); }},
        {"a 20 MiB file",
         [](const TestSupport::CTempFolder& f)
         {
             // 20 MiB is 20,971,520 bytes. Fewer than 1,000 bytes read means that the file was
             // refused by its size and not after reading it.
             Write(f.File("big.xml"), "<A>" + std::string(20 << 20, ' ') + "</A>");
             return std::string("<R>\n<INCLUDE file='big.xml'/></R>");
         },
         "Line 2: ", [](const CSkinParserUsage& usage) { EXPECT_LT(usage.bytesRead, 1000u); }},
        {"five files of 15 MiB",
         [](const TestSupport::CTempFolder& f)
         {
             Write(f.File("large.xml"), "<A>" + std::string(15 << 20, ' ') + "</A>");
             return "<R>" + Repeated("<INCLUDE file='large.xml'/>\n", 5) + "</R>";
         },
         "Line 5: ",
         [](const CSkinParserUsage& usage) { EXPECT_LE(usage.bytesRead, std::size_t(64) << 20); }},
        {"a template using itself twice",
         [](const TestSupport::CTempFolder&)
         { return std::string("<R><TEMPLATE id='T'><T/><T/></TEMPLATE><T/></R>"); },
         "Line 1: Recursion detected: 'T has been recursively instantiated more than 128 times.",
         [](const CSkinParserUsage& usage) { EXPECT_LT(usage.elementsHandedOn, 300); }},
        {"two templates using each other",
         [](const TestSupport::CTempFolder&)
         {
             // S and T take turns, so 128 uses of one come with about as many of the other. A
             // counter under 300 shows that the parse stopped on its first way down and did not go
             // on to the second use at each level, which would double the work every time.
             return std::string(
                 "<R><TEMPLATE id='S'><T/><T/></TEMPLATE><TEMPLATE id='T'><S/><S/></TEMPLATE><S/></R>");
         },
         "Line 1: Recursion detected: '",
         [](const CSkinParserUsage& usage) { EXPECT_LT(usage.elementsHandedOn, 300); }},
        {"8 KiB formulas in a REPEAT",
         [](const TestSupport::CTempFolder&)
         {
             // Eight characters doubled ten times make 8,192, and the index completes the sum, so
             // each iteration has a different text. Some 32 of these formulas use up the 262,144
             // bytes, long before the 65,536 iterations are done.
             return "<R>" + Testing::DoublingVariables("1+1+1+1+", 10) +
                    "<REPEAT count='65536'><LOCAL_VARIABLE id='x' formula='$v10$$index$'/></REPEAT></R>";
         },
         "Line 1: formulas of more than 262144 bytes parsed; the parse stops.",
         [](const CSkinParserUsage& usage)
         { EXPECT_LE(usage.formulaBytesParsed, SkinParserLimits::kMaxFormulaBytes); }},
        {"entities expanding an attribute by 1.2 million characters",
         [](const TestSupport::CTempFolder&)
         {
             // 500 characters times 20, times 20, times 6 make 1,200,000, just past the bound of
             // 1,048,576. A counter of 1 means that A was not handed on.
             return "<!DOCTYPE R [<!ENTITY e0 '" + std::string(500, 'x') + "'><!ENTITY e1 '" +
                    Repeated("&e0;", 20) + "'><!ENTITY e2 '" + Repeated("&e1;", 20) + "'>]><R><A v='" +
                    Repeated("&e2;", 6) + "'/></R>";
         },
         "Line 1: entity references expand the document by more than 1048576 characters; the parse stops.",
         [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.elementsHandedOn, 1); }},
        {"entities expanding one attribute past the reader's memory",
         [](const TestSupport::CTempFolder&)
         {
             // 4,000 times 25, times 25, times 8 make 20,000,000 characters in one attribute. That
             // is past the entity bound as well, but the reader's memory runs out first, so this
             // is the message expected.
             return "<!DOCTYPE R [<!ENTITY e0 '" + std::string(4000, 'x') + "'><!ENTITY e1 '" +
                    Repeated("&e0;", 25) + "'><!ENTITY e2 '" + Repeated("&e1;", 25) + "'>]><R><A v='" +
                    Repeated("&e2;", 8) + "'/></R>";
         },
         "Line 1: the document needs more than 32 MiB to read; the parse stops.",
         [](const CSkinParserUsage& usage) { EXPECT_EQ(usage.elementsHandedOn, 1); }},
        {"a fatal error in recorded content",
         [](const TestSupport::CTempFolder&) { return std::string("<R><LIST><A v='swallowed'/><A></R>"); },
         "Fatal error line 1: ", none},
    };

    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so files of one row cannot satisfy an INCLUDE of another.
        TestSupport::CTempFolder folder;
        const std::string main = folder.File("main.xml");
        Write(main, c.document(folder));
        RunOnSmallStack(
            [&]
            {
                CRecordingLog log;
                CSkinParser parser(&log);
                parser.SetElementBound(c.elementBound);
                CElementTrace trace;
                trace.Register(parser, {"R", "A"});
                // Serves the last row: the fatal error there strikes while a recording is open.
                // The plain document that follows would lose its trace if the recording outlived
                // the failed parse.
                parser.RegisterStartElementHandler("LIST",
                                                   [&parser](Containers::INamedAttributes&)
                                                   {
                                                       parser.BeginRecording(nullptr);
                                                       return true;
                                                   });
                EXPECT_FALSE(parser.ParseFile(main.c_str()));
                bool logged = false;
                for (const auto& entry : log.entries)
                {
                    // It is enough that one error entry starts with the expected text; other
                    // messages may come before or after it.
                    logged = logged || (entry.level == Core::IMessageLog::ErrorLevel &&
                                        entry.text.rfind(c.message, 0) == 0);
                }
                EXPECT_TRUE(logged) << log.All();
                // These are the words planted in the external DTD and the external entity file.
                // Either one in the trace would mean that the file was read.
                EXPECT_EQ(trace.text.find("leaked"), std::string::npos);
                EXPECT_EQ(trace.text.find("secret"), std::string::npos);
                // Taken before the next parse, so the figures belong to the document of this row.
                c.checkUsage(parser.GetUsage());

                trace.text.clear();
                // Replaces the main document under the same path and uses the same parser, so a
                // bound, recording or definition left over from the failed parse would show here.
                Write(main, "<R><A v='next'/></R>");
                EXPECT_TRUE(parser.ParseFile(main.c_str())) << log.All();
                EXPECT_EQ(trace.text, "<R><A v=next></A></R>");
            });
    }
    // Checked after all rows, which covers both the DTD and the entity that point to this
    // listener.
    EXPECT_FALSE(listener.WasConnected());
}
// The reader's memory runs out inside the library, which then leaves blocks
// out: the parse frees them, and says what the document needed.
TEST(SkinParserReaderMemory, ADocumentPastItEndsWithItsCauseAndLeavesNothingBehind)
{
    std::string document = "<R><A";
    // The names differ, from a0 to a999999, because a repeated attribute would be a fatal error of
    // another kind. The text is about 10.9 million bytes, so it is the reader's bookkeeping for
    // the attributes that passes 32 MiB.
    for (int i = 0; i < 1000000; ++i)
        document += " a" + std::to_string(i) + "=''";
    document += "/></R>";
    CRecordingLog log;
    {
        // The inner scope destroys the parser before the leak check, so memory it still owned is
        // not taken for a leak.
        CSkinParser parser(&log);
        EXPECT_FALSE(parser.ParseString(document.c_str()));
    }
    // Stops the test if the log is empty, as the next line reads its first entry. One entry also
    // means that the cause is not followed by a second, less exact message.
    ASSERT_EQ(log.entries.size(), 1U) << log.All();
    EXPECT_EQ(log.entries[0].text, "Line 1: the document needs more than 32 MiB to read; the parse stops.");
    EXPECT_FALSE(Testing::LeaksFound());
}

TEST(SkinParserRepeatedMessages, AreLoggedOnceWithTheirCountAtTheEndOfTheParse)
{
    CRecordingLog log;
    CSkinParser parser(&log);
    parser.SetWarnOnTagsWithoutHandler(true);
    EXPECT_FALSE(
        parser.ParseString("<R>\n<REPEAT count='12346'><B/><VARIABLE formula='2*('/></REPEAT>\n<B/></R>"));
    // The five are the first reports for R, B and VARIABLE, and the closing counts for B and
    // VARIABLE. B comes 12,345 times in the REPEAT and once after it, which makes 12,346; R comes
    // once and gets no count.
    EXPECT_EQ(log.entries.size(), 5U) << log.All();
    EXPECT_TRUE(log.Has(Testing::kInfo, "Skipping 'B': unknown tag (repeated 12,346 times)")) << log.All();
    EXPECT_TRUE(log.Has(Testing::kError,
                        "mandatory id for VARIABLE attribute empty or missing (repeated 12,345 times)"));

    log.entries.clear();
    EXPECT_TRUE(parser.ParseString("<R><B/></R>"));
    EXPECT_TRUE(log.Has(Testing::kInfo, "Skipping 'R': unknown tag"));
    EXPECT_TRUE(log.Has(Testing::kInfo, "Skipping 'B': unknown tag")) << "each parse logs afresh";
}

TEST(SkinParserSmallStack, DocumentAndReplayNestedToTheLimitParse)
{
    // A template of 250 nested elements used 250 levels deep: 501 open
    // elements, document and replay together.
    const std::string document = "<R><TEMPLATE id='T'>" + Repeated("<A>", 250) + Repeated("</A>", 250) +
                                 "</TEMPLATE>" + Repeated("<A>", 249) + "<T/>" + Repeated("</A>", 249) +
                                 "</R>";
    // The small stack is what makes this a test of depth: the document must parse with true where
    // too much stack for each level would end the process.
    RunOnSmallStack(
        [&]
        {
            CRecordingLog log;
            CSkinParser parser(&log);
            CElementTrace trace;
            trace.Register(parser, {"R", "A"});
            EXPECT_TRUE(parser.ParseString(document.c_str())) << log.All();
            // R, the 249 A elements around the use, T itself and the 250 replayed A elements make
            // 501, which is still below the 512 levels at which the parser stops.
            EXPECT_EQ(parser.GetUsage().deepestNesting, 501);
        });
}
} // namespace
} // namespace Orvik::AppEngine
