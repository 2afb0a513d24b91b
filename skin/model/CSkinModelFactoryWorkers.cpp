/*
 * Builds a WORKER_MODEL element: a separate skin model with its own message loop, loaded from its
 * own file. OnWorkerModel checks the source and the limits, starts the loop and lets
 * BuildWorkerModel run a second parser and factory on the worker's model. The finished worker
 * passes to the host model, and the two models see each other's objects through thread proxies. A
 * post-build command enables the worker at the end, so it does not start working while the host is
 * still being built.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/ModelObjectExposure.h"
#include "skin/model/SplitList.h"
#include "skin/model/TypedLookup.h"

#include "foundation/core/IMessageLog.h"
#include "skin/parser/CLiveResources.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/SkinParserLimits.h"
#include "skin/parser/skinmodel/CWorkerSkinModel.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
// Run after the host model's build: enables the worker on its own thread.
class CWorkerStartCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    explicit CWorkerStartCommand(CWorkerSkinModel& worker) : m_worker(worker) {}
    bool Execute() override
    {
        m_worker.PostEnable();
        return true;
    }

private:
    // Not owned: the worker is handed to the host model before this command is queued.
    CWorkerSkinModel& m_worker;
};

// Gives the worker's model the log for the duration of its build.
class CBuildLogScope
{
public:
    CBuildLogScope(CSkinModel& model, Core::IMessageLog* log) : m_model(model) { m_model.SetMessageLog(log); }
    CBuildLogScope(const CBuildLogScope&) = delete;
    CBuildLogScope& operator=(const CBuildLogScope&) = delete;
    // Runs on each way out of the build, so that the worker's model, which lives on, does not keep
    // the build's log pointer.
    ~CBuildLogScope() { m_model.SetMessageLog(nullptr); }

private:
    CSkinModel& m_model;
};
} // namespace

// The order matters. The pre-parse comes first because imports are published against the new
// factory's m_referencedIds, and the imports must be in the model before ParseModelFile builds
// elements that may refer to them.
bool CSkinModelFactory::BuildWorkerModel(CWorkerSkinModel& worker, const std::string& path,
                                         const char* importedModels)
{
    CSkinModel& model = worker.GetModel();
    const CBuildLogScope logScope(model, m_log);
    CSkinParser parser(m_log);
    CSkinModelFactory factory(m_log, &parser, &model, nullptr);
    // Enabling is left to CWorkerStartCommand, which posts it to the worker once the host is
    // built.
    factory.SetEnableAtEnd(false);
    factory.InheritActionTypes(*this);
    factory.m_workerDepth = m_workerDepth + 1;
    bool ok = factory.PreParse(path.c_str());
    for (const std::string& id : SplitList(importedModels))
    {
        // The first failure, be it the pre-parse, an unknown id or a refused import, skips the
        // remaining imports and the main parse.
        if (!ok)
        {
            break;
        }
        ISkinModel* imported = LookUp<ISkinModel>(*m_lookupDictionary, id.c_str(), true);
        ok = imported != nullptr && PublishModelWithThreadProxies(model, *imported, factory.m_referencedIds);
    }
    ok = ok && factory.ParseModelFile(path.c_str(), true);
    // A bound that ends the worker's load ends this one: the next worker
    // would pass it again.
    if (parser.IsStopped())
    {
        m_parser->Stop("cannot create worker model, its load passed a bound; the load stops.");
    }
    return ok;
}

// Succeeds only when the worker was built and published; a worker that
// failed is gone, with its thread, when the element returns.
bool CSkinModelFactory::OnWorkerModel(Containers::INamedAttributes& attributes)
{
    const char* source = attributes.GetValue("src");
    if (source == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "cannot create worker model, src field is empty");
        return false;
    }
    // A host at kMaxWorkerDepth - 1 may still make a worker; that worker's factory gets
    // kMaxWorkerDepth, so a WORKER_MODEL inside it stops the load here.
    if (m_workerDepth >= kMaxWorkerDepth)
    {
        return m_parser->Stop("cannot create worker model, worker models nest at most " +
                              std::to_string(kMaxWorkerDepth) + " deep; the load stops.");
    }
    const std::string path = ResolveSourcePath(source);
    if (!MayReadSource(path))
    {
        return false;
    }
    auto worker = std::make_unique<CWorkerSkinModel>();
    // Counted against the top-level skin's bound while the worker lives.
    if (!worker->GetReservation().TakeFromCurrentBuild(CLiveResources::EKind::kWorkerModel))
    {
        return m_parser->Stop("cannot create worker model, the skin runs more than " +
                              std::to_string(SkinParserLimits::kMaxWorkerModels) +
                              " worker models; the load stops.");
    }
    if (!worker->GetMessageLoop().Start(-1.0F))
    {
        Log(Core::IMessageLog::ErrorLevel, "cannot create worker model, its thread did not start");
        return false;
    }
    CSkinModel& model = worker->GetModel();
    model.SetAllowedFolders(m_model->GetAllowedFolders());
    // The log set during the build is taken away when the build ends. Later messages reach the
    // host's log through the host's thread invoker, so both must exist.
    if (m_log != nullptr && m_model->GetThreadInvoker() != nullptr)
    {
        worker->SetHostLog(*m_log, *m_model->GetThreadInvoker());
    }
    if (!BuildWorkerModel(*worker, path, attributes.GetValue("imported_models")))
    {
        return false;
    }
    if (const char* id = attributes.GetValue("id"))
    {
        model.SetName(id);
    }
    // The reference is taken first because release() empties the pointer, and the start command
    // still needs the worker.
    CWorkerSkinModel& handedOver = *worker;
    m_model->AddConnection(worker.release(), 1);
    const bool published = PublishModelWithThreadProxies(*m_model, model, m_referencedIds);
    AddPostBuildCommand(new CWorkerStartCommand(handedOver));
    return published;
}
} // namespace Orvik::AppEngine
