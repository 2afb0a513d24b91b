// "PCAnalyze" over 500 preset files of 40 variables (bound: 1 s), and a
// "LoadURL" run that brings a 16 MiB body from a local server into a model
// string (bound: 200 ms), release tree.
#include "datamodel/DataModelRegistration.h"
#include "datamodel/objects/IConstAction.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "math/MathRegistration.h"
#include "skin/app/model_actions/HttpClient.h"
#include "skin/app/model_actions/ModelActionRegistration.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace
{
using namespace Orvik;

constexpr int kPresets = 500;
// 500 presets of 40 variables put 20,000 values in the folder.
constexpr int kVariables = 40;
constexpr std::size_t kBodySize = 16 * 1024 * 1024;

class CNullLog : public Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override {}
};

void RegisterOnce()
{
    // The initialiser of a function-local static runs once, so building several models registers
    // the classes a single time.
    static const bool registered = []
    {
        Runtime::RegisterFoundationClasses();
        Math::RegisterMathClasses();
        DataModel::RegisterDataModelClasses();
        AppEngine::ModelActions::RegisterModelActions();
        return true;
    }();
    (void)registered;
}

// A model built from the text, its objects all made.
class CModel
{
public:
    // The registration comes before the parsing, which needs the classes in place to make the
    // model's objects. Parser and factory are needed only during construction; the model stays.
    explicit CModel(const std::string& text) : m_model(nullptr, &invoker, nullptr, &m_log)
    {
        RegisterOnce();
        AppEngine::CSkinParser parser(&m_log);
        AppEngine::CSkinModelFactory factory(&m_log, &parser, &m_model, nullptr);
        factory.ParseModelString(text.c_str(), false);
    }
    AppEngine::IAppObjectsDictionary& Objects() { return *m_model.GetObjectsDictionary(); }

    // Declared before the model, which gets its address, so it is constructed earlier and
    // destroyed later. Public so that a benchmark can drain it.
    TestSupport::CQueueThreadInvoker invoker;

private:
    CNullLog m_log;
    AppEngine::CSkinModel m_model;
};

// Writes the preset files, builds a model whose action points at their folder, and times the
// action alone. The library may call this function several times while it settles the iteration
// count, so each call makes its own folder and removes it.
void PCAnalyze(benchmark::State& state)
{
    // A writable array, because mkdtemp replaces the X characters in place with a unique suffix.
    char folderTemplate[] = "/tmp/orvik-bench-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    std::string ids;
    std::string paths;
    for (int v = 0; v < kVariables; ++v)
    {
        // Both lists grow in step and take a separator before all but the first entry: "p0;p1"
        // goes with "P/a0;P/a1", up to p39 and P/a39.
        ids += (v > 0 ? ";p" : "p") + std::to_string(v);
        paths += (v > 0 ? ";P/a" : "P/a") + std::to_string(v);
    }
    for (int p = 0; p < kPresets; ++p)
    {
        // The stream closes at the end of each pass, so every file is complete on disk before the
        // action runs.
        std::ofstream file(folder + "/preset" + std::to_string(p) + ".xml");
        file << "<Preset><P";
        for (int v = 0; v < kVariables; ++v)
            file << " a" << v << "=\"" << ((p * 7919 + v * 104729) % 1000) / 1000.0 << "\"";
        file << "/></Preset>";
    }
    std::string text = "<MODEL><PROPERTY id='pca'/><STRING id='text'/>";
    for (int v = 0; v < kVariables; ++v)
        text += "<PARAM id='p" + std::to_string(v) + "'/>";
    text += "<ACTION id='an' type='PCAnalyze' property_id='pca' results_string_id='text' param_ids='" + ids +
            "' param_paths='" + paths + "' root_path='" + folder + "'/></MODEL>";
    CModel model(text);
    DataModel::Objects::IConstAction* action = model.Objects().GetAction("an", false);
    for (auto _ : state)
        action->Execute();
    state.counters["presets"] = kPresets;
    std::filesystem::remove_all(folder);
}

// The transfer alone, as a stage of the download below: the same body with
// the bare client into a string.
void HttpGet16MiB(benchmark::State& state)
{
    httplib::Server server;
    const std::string body(kBodySize, 'x');
    server.Get("/big", [&body](const httplib::Request&, httplib::Response& response)
               { response.set_content(body, "text/plain"); });
    // Lets the system choose a free port, so the run does not collide with a server already
    // listening.
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, hence the thread of its own.
    std::thread listener([&server] { server.listen_after_bind(); });
    // The first request must not be timed against a server that is still starting.
    while (!server.is_running())
        std::this_thread::yield();
    for (auto _ : state)
    {
        // A new client for each pass, so the time includes making the connection.
        httplib::Client client("127.0.0.1", port);
        const httplib::Result result = client.Get("/big");
        benchmark::DoNotOptimize(result->body.size());
    }
    // Stopping ends the listening call and lets the thread finish; it must be joined before the
    // server and the body it uses are destroyed.
    server.stop();
    listener.join();
}

// The same server and body as in HttpGet16MiB, but fetched by the model's action into a model
// string. The difference between the two times is what the action and the model add to the
// transfer.
void LoadURLBody16MiB(benchmark::State& state)
{
    httplib::Server server;
    const std::string body(kBodySize, 'x');
    server.Get("/big", [&body](const httplib::Request&, httplib::Response& response)
               { response.set_content(body, "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    // The status parameter's max of 1000 leaves room for three-digit codes such as 200.
    CModel model("<MODEL><STRING id='url'/><STRING id='body'/><PARAM id='status' max='1000'/>"
                 "<ACTION id='load' type='LoadURL' url_string_id='url' response_body_string_id='body' "
                 "response_status_param_id='status' track_undo='false'/></MODEL>");
    // The port is known only after binding, so the address is set on the string rather than
    // written in the model text.
    model.Objects()
        .GetString("url", false)
        ->SetValue(("http://127.0.0.1:" + std::to_string(port) + "/big").c_str());
    DataModel::Objects::IConstAction* action = model.Objects().GetAction("load", false);
    DataModel::ICaptureString* result = model.Objects().GetString("body", false);
    for (auto _ : state)
    {
        // Clears the last body, so that each pass stores the text into an empty string; this is
        // part of the measured time.
        result->SetValue("");
        action->Execute();
        // The download goes on after Execute returns. The loop drains the invoker the model was
        // built with, so that work queued for this thread gets done, until the action reports that
        // it has finished.
        while (action->IsExecuting())
        {
            model.invoker.Drain();
            std::this_thread::yield();
        }
    }
    // Shows that the body arrived: a complete download counts 16777216 bytes.
    state.counters["bytes"] = static_cast<double>(std::string(result->GetValue()).size());
    server.stop();
    listener.join();
}
} // namespace

BENCHMARK(PCAnalyze)->Unit(benchmark::kMillisecond);
// Measured by the wall clock, since the server works on another thread and the main thread's CPU
// time would not show the waiting.
BENCHMARK(HttpGet16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadURLBody16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
