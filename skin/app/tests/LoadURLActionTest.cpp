#include "skin/app/tests/HttpTestSupport.h"
#include "skin/app/tests/ModelActionTestSupport.h"

#include "skin/app/model_actions/CLoadURLAction.h"

#include "foundation/containers/CNamedAttributes.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

namespace Orvik::AppEngine::Testing
{
namespace
{
using ModelActions::CLoadURLAction;

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (std::filesystem::exists(folder))
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A model with the result objects, two recording capture actions and a
// server with a few resources; the test makes the action with the
// attributes it wants and connects it over the model.
class LoadURLTest : public ModelActionTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            LoadModel(R"(<STRING id="url"/><STRING id="body"/><STRING id="headers"/><STRING id="final"/>
            <STRING id="file"/><PARAM id="status" min="0" max="1000"/><PARAM id="progress" min="0" max="1e12"/>
            <PARAM id="max" min="0" max="1e12"/><PARAM id="stop" min="0" max="1"/>
            <ACTION id="gui.BeginCapture" type="Record" name="begin"/>
            <ACTION id="gui.EndCapture" type="Record" name="end"/>
            <REQUIRED_OBJECTS object_ids="url;body;headers;final;file;status;progress;max;stop;stop.value_changed;gui.BeginCapture;gui.EndCapture"/>)"))
            << log.All();
        connect.folders.AddWriteFolder(data.Path().c_str());
        Serve(plain);
        plain.Start();
    }
    void TearDown() override
    {
        if (action != nullptr)
        {
            action->Disconnect();
            invoker.Drain();
        }
        action.reset();
        CLoadURLAction::SetTrustedCertificatesFile("");
    }

    void Serve(CTestServer& server)
    {
        httplib::Server& s = *server.server;
        s.Get("/text",
              [](const httplib::Request&, httplib::Response& response)
              {
                  response.set_header("X-Test", "yes");
                  response.set_content("hello", "text/plain");
              });
        s.Get("/redirect",
              [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/text"); });
        s.Get("/agent",
              [](const httplib::Request& request, httplib::Response& response) {
                  response.set_content(request.get_header_value("User-Agent") + " " + request.target,
                                       "text/plain");
              });
        s.Get("/latin", [](const httplib::Request&, httplib::Response& response)
              { response.set_content("caf\xe9!", "text/plain"); });
        s.Get("/missing",
              [](const httplib::Request&, httplib::Response& response)
              {
                  response.status = 404;
                  response.set_content("nope", "text/plain");
              });
        s.Get("/big", [](const httplib::Request&, httplib::Response& response)
              { response.set_content(std::string(CLoadURLAction::kMaxTextBody + 1, 'x'), "text/plain"); });
        s.Get("/half",
              [&server](const httplib::Request&, httplib::Response& response)
              {
                  response.set_content_provider(
                      8, "text/plain",
                      [&server](std::size_t offset, std::size_t, httplib::DataSink& sink)
                      {
                          if (offset == 0)
                              return sink.write("half", 4);
                          server.AwaitRelease();
                          return false;
                      });
              });
    }

    // Makes and connects the action; "url_string_id" and the result objects
    // are given unless the attributes name them.
    void Make(std::map<std::string, std::string> attributes)
    {
        const std::map<std::string, std::string> defaults{{"url_string_id", "url"},
                                                          {"response_body_string_id", "body"},
                                                          {"response_headers_string_id", "headers"},
                                                          {"response_url_string_id", "final"},
                                                          {"response_status_param_id", "status"},
                                                          {"progress_param_id", "progress"},
                                                          {"max_progress_param_id", "max"},
                                                          {"cancel_event_id", "stop.value_changed"}};
        attributes.insert(defaults.begin(), defaults.end());
        Containers::CNamedAttributes named;
        for (const auto& [name, value] : attributes)
            named.SetAttribute(name.c_str(), value.c_str());
        action.reset(ModelActions::CLoadURLActionFactory().CreateAction(named));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->Connect(connect));
        if (action->GetCompletionEvent() != nullptr)
            action->GetCompletionEvent()->AddListener(&completions);
    }
    std::string Url(const std::string& path, int port = -1) const
    {
        return "http://127.0.0.1:" + std::to_string(port < 0 ? plain.port : port) + path;
    }
    // Runs the action over the URL; a threaded run is waited for.
    void Load(const std::string& url)
    {
        String("url")->SetValue(url.c_str());
        const int before = completions.count;
        action->Execute();
        if (action->GetCompletionEvent() != nullptr)
            AwaitCompletions(before + 1);
    }
    void AwaitCompletions(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (completions.count < count && std::chrono::steady_clock::now() < deadline)
        {
            invoker.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(completions.count, count);
    }
    std::string Downloads() const { return data.Path() + "/Downloads"; }

    CTestServer plain;
    TestSupport::CTempFolder data;
    TestSupport::CTempFolder outside;
    CModelConnect connect{model, invoker};
    std::unique_ptr<ICustomAction> action;
    CCounter completions;
};

class LoadURLThreadingTest : public LoadURLTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LoadURLThreadingTest, DeliversStatusHeadersBodyProgressAndTheFinalUrl)
{
    Make({{"threaded", GetParam() ? "1" : "0"}});
    String("url")->SetValue(Url("/text").c_str());
    action->Execute();
    if (!GetParam())
    {
        EXPECT_EQ(Value("status"), 200) << "set inside Execute";
        EXPECT_EQ(runs, (std::vector<std::string>{"begin", "end"}));
    }
    else
    {
        AwaitCompletions(1);
    }
    EXPECT_EQ(Value("status"), 200);
    EXPECT_NE(Text("headers").find("X-Test=yes\r\n"), std::string::npos) << Text("headers");
    EXPECT_EQ(Text("body"), "hello");
    EXPECT_EQ(Value("progress"), 5);
    EXPECT_EQ(Value("max"), 5);
    EXPECT_EQ(Text("final"), Url("/text"));
    EXPECT_FALSE(Param("status")->IsCaptured());
    EXPECT_FALSE(String("body")->IsCaptured());
    EXPECT_EQ(runs, (std::vector<std::string>{"begin", "end"}));
}

INSTANTIATE_TEST_SUITE_P(Runs, LoadURLThreadingTest, ::testing::Bool());

TEST_F(LoadURLTest, AUrlWithoutSchemeGoesOverHttpWithItsPortAndOurAgent)
{
    Make({});
    Load("127.0.0.1:" + std::to_string(plain.port) + "/agent?a=b c#fragment");
    EXPECT_EQ(Text("body"), "Orvik-HttpClient /agent?a=b%20c");
    EXPECT_EQ(Text("final"), "http://127.0.0.1:" + std::to_string(plain.port) + "/agent?a=b c#fragment");
}

TEST_F(LoadURLTest, ARedirectionIsFollowedUnlessSwitchedOff)
{
    Make({});
    Load(Url("/redirect"));
    EXPECT_EQ(Value("status"), 200);
    EXPECT_EQ(Text("final"), Url("/text"));
    Make({{"follow_redirects", "false"}});
    Load(Url("/redirect"));
    EXPECT_EQ(Value("status"), 302);
}

TEST_F(LoadURLTest, AnIPv6LiteralReachesItsAddress)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback";
    CTestServer v6(nullptr, "::1");
    Serve(v6);
    v6.Start();
    Make({});
    Load("http://[::1]:" + std::to_string(v6.port) + "/text");
    EXPECT_EQ(Value("status"), 200);
    EXPECT_EQ(Text("body"), "hello");
}

TEST_F(LoadURLTest, ACancelEndsTheRequestBeforeTheServerIsReleased)
{
    Make({});
    String("url")->SetValue(Url("/half").c_str());
    action->Execute();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Text("body") != "half" && std::chrono::steady_clock::now() < deadline)
    {
        invoker.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Text("body"), "half");
    Param("stop")->SetValue(1);
    AwaitCompletions(1);
    EXPECT_EQ(Value("status"), 1);
    EXPECT_EQ(Text("body"), "half");
    EXPECT_EQ(runs, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(LoadURLTest, ASecondRunReplacesTheFirstAndEachRunCompletesOnce)
{
    Make({});
    String("url")->SetValue(Url("/half").c_str());
    action->Execute();
    String("url")->SetValue(Url("/text").c_str());
    action->Execute();
    EXPECT_EQ(completions.count, 1) << "the first run ends at once";
    AwaitCompletions(2);
    EXPECT_EQ(Text("body"), "hello");
    EXPECT_EQ(Value("status"), 200);
    invoker.Drain();
    EXPECT_EQ(completions.count, 2);
    EXPECT_EQ(runs, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST_F(LoadURLTest, AUrlThatDoesNotParseEndsLikeAFailedRequest)
{
    for (const char* url :
         {"http://[fe80::zz]/", "ftp://127.0.0.1/", "http://127.0.0.1:99999/", "http://a b/"})
    {
        Make({});
        runs.clear();
        Load(url);
        EXPECT_EQ(Value("status"), 1) << url;
        EXPECT_FALSE(Param("status")->IsCaptured()) << url;
        EXPECT_EQ(runs, (std::vector<std::string>{"begin", "end"})) << url;
    }
}

TEST_F(LoadURLTest, TlsNeedsAKnownCertificateAuthority)
{
    const CTestCertificate certificate;
    CTestServer secure(&certificate);
    Serve(secure);
    secure.Start();
    const std::string url = "https://127.0.0.1:" + std::to_string(secure.port) + "/text";
    Make({});
    Load(url);
    EXPECT_EQ(Value("status"), 1) << "the test certificate is in no system store";
    CLoadURLAction::SetTrustedCertificatesFile(certificate.CertificatePath());
    Load(url);
    EXPECT_EQ(Value("status"), 200);
    EXPECT_EQ(Text("body"), "hello");
    Load("https://localhost:" + std::to_string(secure.port) + "/text");
    EXPECT_EQ(Value("status"), 200) << "the host name matches too";
}

// An https request that a server redirects to plain http is refused, so the
// certificate check is never dropped on the way.
TEST_F(LoadURLTest, ARedirectionNeverChangesTheScheme)
{
    const CTestCertificate certificate;
    CTestServer secure(&certificate);
    const std::string plainText = Url("/text");
    secure.server->Get("/downgrade", [plainText](const httplib::Request&, httplib::Response& response)
                       { response.set_redirect(plainText); });
    Serve(secure);
    secure.Start();
    CLoadURLAction::SetTrustedCertificatesFile(certificate.CertificatePath());
    Make({});
    Load("https://127.0.0.1:" + std::to_string(secure.port) + "/downgrade");
    EXPECT_EQ(Value("status"), 1);
    EXPECT_EQ(Text("body"), "");
    plain.server->Get("/upgrade",
                      [&secure](const httplib::Request&, httplib::Response& response) {
                          response.set_redirect("https://127.0.0.1:" + std::to_string(secure.port) + "/text");
                      });
    Load(Url("/upgrade"));
    EXPECT_EQ(Value("status"), 1);
}

// Writes the whole text to the client; false once it has gone or has not
// read for a while (a client that closed with data unread leaves its end
// waiting, not reset).
bool SendAll(int client, const std::string& text)
{
    const timeval patience{0, 200000};
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
    return send(client, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Servers that never end their headers, send too many of them, or drip their
// body: each request ends with status 1 within its bounds.
TEST_F(LoadURLTest, HostileResponsesEndWithinTheirBounds)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> attributes;
        CRawServer::Handler handler;
    };
    const std::string line = "X-Flood: " + std::string(1000, 'a') + "\r\n";
    const Case cases[] = {
        {"headers for ever",
         {},
         [&line](int client, const std::atomic<bool>& stopping)
         {
             SendAll(client, "HTTP/1.1 200 OK\r\n");
             while (!stopping.load() && SendAll(client, line))
             {
             }
             close(client);
         }},
        {"too many headers",
         {},
         [](int client, const std::atomic<bool>&)
         {
             std::string response = "HTTP/1.1 200 OK\r\n";
             for (std::size_t i = 0; i <= CLoadURLAction::kMaxHeaders; ++i)
                 response += "X-" + std::to_string(i) + ": a\r\n";
             SendAll(client, response + "Content-Length: 2\r\n\r\nok");
             close(client);
         }},
        {"a body dripping past the time-out",
         {{"threaded", "false"}, {"timeout_seconds", "1"}},
         [](int client, const std::atomic<bool>& stopping)
         {
             SendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
             while (!stopping.load() && SendAll(client, "x"))
                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
             close(client);
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CRawServer server(test.handler);
        Make(test.attributes);
        Load("http://127.0.0.1:" + std::to_string(server.port) + "/");
        EXPECT_EQ(Value("status"), 1);
        action->Disconnect();
        action.reset();
    }
}

TEST_F(LoadURLTest, ABodyOverTheCapFailsTheRequest)
{
    Make({});
    Load(Url("/big"));
    EXPECT_EQ(Value("status"), 1);
    EXPECT_LE(Text("body").size(), CLoadURLAction::kMaxTextBody);
}

TEST_F(LoadURLTest, InvalidUtf8ArrivesAsReplacementCharacters)
{
    Make({});
    Load(Url("/latin"));
    EXPECT_EQ(Text("body"), "caf\xef\xbf\xbd!");
}

TEST_F(LoadURLTest, AServerClosingEveryConnectionLeavesTheProcessAlive)
{
    const CClosingServer closing;
    for (const char* scheme : {"http", "https"})
    {
        Make({});
        Load(std::string(scheme) + "://127.0.0.1:" + std::to_string(closing.port) + "/text");
        EXPECT_EQ(Value("status"), 1) << scheme;
    }
}

struct FileCase
{
    const char* name;
    const char* path; // "<downloads>" and "<outside>" are replaced
    const char* resource;
    bool written;
};

class LoadURLFileTest : public LoadURLTest, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(LoadURLFileTest, TheBodyFileLiesInTheDownloadFolderAndAppearsOnlyWhenComplete)
{
    const FileCase& c = GetParam();
    std::filesystem::create_directories(Downloads());
    std::filesystem::create_directory_symlink(outside.Path(), Downloads() + "/link");
    std::string path = c.path;
    for (const auto& [marker, folder] : {std::pair{std::string("<downloads>"), Downloads()},
                                         std::pair{std::string("<outside>"), outside.Path()}})
    {
        if (path.rfind(marker, 0) == 0)
            path = folder + path.substr(marker.size());
    }
    String("file")->SetValue(path.c_str());
    Make({{"response_file_path_id", "file"}});
    Load(Url(c.resource));
    std::vector<std::string> expected{"link"};
    if (c.written)
        expected.push_back("page.txt");
    EXPECT_EQ(FolderEntries(Downloads()), expected) << "no temporary file stays";
    EXPECT_TRUE(FolderEntries(outside.Path()).empty());
    if (c.written)
    {
        std::ifstream file(Downloads() + "/page.txt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "caf\xe9!") << "the bytes unchanged";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, LoadURLFileTest,
                         ::testing::Values(FileCase{"Relative", "page.txt", "/latin", true},
                                           FileCase{"AbsoluteInside", "<downloads>/page.txt", "/latin", true},
                                           FileCase{"AbsoluteOutside", "<outside>/page.txt", "/latin", false},
                                           FileCase{"ClimbingOut", "../page.txt", "/latin", false},
                                           FileCase{"ThroughALink", "link/page.txt", "/latin", false},
                                           FileCase{"NotFound", "page.txt", "/missing", false},
                                           FileCase{"OverTheCap", "page.txt", "/big", false}),
                         [](const ::testing::TestParamInfo<FileCase>& info)
                         { return std::string(info.param.name); });
} // namespace
} // namespace Orvik::AppEngine::Testing
