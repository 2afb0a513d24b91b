#pragma once

#include "skin/app/model_actions/CHttpUrl.h"
#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "system/CAllowedFolders.h"
#include "system/CCancellableThreadInvoker.h"
#include "system/CCommandThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvik::AppEngine::ModelActions
{
class CDownloadFile;
class CRequestWatch;

// "LoadURL": one GET of the URL in a model string over HTTP or HTTPS
// (certificates and host names checked against the system's store), with
// the status, headers, body, final URL and progress delivered into model
// objects on the model's thread, and the body optionally written to a file
// in the download folder. Normally runs on a thread of its own; a cancel, a
// new run or Disconnect stops the client at once. The body kept as text is
// capped at kMaxTextBody, the file at 2 GiB; beyond, the request fails with
// status 1, as does any request that gets no complete response. The body and
// the progress are published at most every 100 ms while the body arrives, and
// once more when the run ends.
class CLoadURLAction : public CBaseCustomAction
{
public:
    static constexpr std::size_t kMaxTextBody = 16 * 1024 * 1024;
    static constexpr int kNoResponse = 1;
    // A response with more headers, or more redirections in a row, is a
    // failure.
    static constexpr std::size_t kMaxHeaders = 100;
    static constexpr int kMaxRedirections = 20;

    struct CAttributes
    {
        std::string urlStringId;
        std::string bodyStringId;
        std::string headersStringId;
        std::string statusParamId;
        std::string urlResponseStringId;
        std::string filePathStringId;
        std::string cancelEventId;
        std::string progressParamId;
        std::string maxProgressParamId;
        bool threaded = true;
        bool trackUndo = true;
        bool followRedirects = true;
        double timeoutSeconds = 300.0;
    };

    explicit CLoadURLAction(CAttributes attributes);
    ~CLoadURLAction() override;

    // The certificate file that replaces the system's store, for tests; ""
    // goes back to the system's store.
    static void SetTrustedCertificatesFile(const std::string& path);

    // True when the URL string was found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    Core::IEventProvider* GetCompletionEvent() override;
    void Execute() override;

private:
    class CRunCommand;
    struct CRequest;

    void Request();
    // One GET of the URL; false when no response came.
    bool Fetch(const CHttpUrl& url, CRequestWatch& watch, CDownloadFile& file, bool& fileOk);
    void PublishStatus();
    void PublishBody();
    void FinishRun();
    // Ends the active run on the model's thread: publishes a failure
    // (unless told not to), closes the gestures, tells the completion.
    void Finish(bool publish);
    void Cancel();
    // Clears the running flag and shuts the connection down.
    void Stop();
    void StopAndWait();
    void Post(void (CLoadURLAction::*method)());
    void RequestBodyPublication();

    CAttributes m_attributes;
    System::CAllowedFolders m_folders;
    DataModel::IConstCaptureString* m_urlString = nullptr;
    DataModel::ICaptureString* m_bodyString = nullptr;
    DataModel::ICaptureString* m_headersString = nullptr;
    DataModel::ICaptureString* m_urlResponseString = nullptr;
    DataModel::ICaptureParam* m_statusParam = nullptr;
    DataModel::ICaptureParam* m_progressParam = nullptr;
    DataModel::ICaptureParam* m_maxProgressParam = nullptr;
    DataModel::IConstCaptureString* m_filePathString = nullptr;
    Core::IEventProvider* m_cancelEvent = nullptr;
    DataModel::Objects::IConstAction* m_beginCapture = nullptr;
    DataModel::Objects::IConstAction* m_endCapture = nullptr;
    // The result objects on which the run began a gesture.
    std::vector<Core::ICapture*> m_captures;
    std::unique_ptr<System::CCancellableThreadInvoker> m_invoker;
    Core::TCommand<CLoadURLAction> m_requestCommand{this, &CLoadURLAction::Request};
    Core::TCommand<CLoadURLAction> m_cancelCommand{this, &CLoadURLAction::Cancel};
    System::CCommandThread m_thread{&m_requestCommand, false, false};
    bool m_threadStarted = false;
    Core::CEventProvider m_completion;
    // The run whose end has not been handled on the model's thread; 0: none.
    unsigned m_activeRun = 0;
    unsigned m_runs = 0;

    std::atomic<bool> m_running{false};
    std::mutex m_lock;
    std::unique_ptr<CRequest> m_request;
};

class CLoadURLActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CLoadURLActionFactory(); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::AppEngine::ModelActions
