#include "skin/app/model_actions/CLoadURLAction.h"

#include "skin/app/model_actions/ActionTexts.h"
#include "skin/app/model_actions/CDownloadFile.h"
#include "skin/app/model_actions/CSigPipeBlock.h"
#include "skin/app/model_actions/HttpClient.h"
#include "skin/app/model_actions/LookUpModelObject.h"
#include "skin/app/model_actions/ModelWrites.h"
#include "skin/model/IAppModelConnect.h"

#include "datamodel/objects/IConstAction.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <openssl/crypto.h>
#include <utf8.h>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
std::mutex& TrustedFileLock()
{
    static std::mutex lock;
    return lock;
}

std::string& TrustedFile()
{
    static std::string path;
    return path;
}

// Whole seconds of the connection time-out; 300 for what is no time.
time_t ConnectionSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0)
        return 300;
    return static_cast<time_t>(std::min(seconds, 86400.0));
}
} // namespace

// What one request works on. The parts above the line are fixed on the
// model's thread before the request starts; the rest is shared with the
// request thread under the action's lock.
struct CLoadURLAction::CRequest
{
    unsigned run = 0;
    std::string url;
    CHttpUrl parsed;
    bool parsedOk = false;
    std::string fileTarget;
    bool threaded = false;
    bool bodyWanted = false;
    bool headersWanted = false;
    bool progressWanted = false;
    bool urlWanted = false;
    // ----
    int status = 0;
    std::string headers;
    std::string body;
    std::string finalUrl;
    std::uint64_t received = 0;
    std::uint64_t total = 0;
    bool mayPost = true;
    bool overflow = false;
    // A duplicate of the connection's socket, so that a stop can shut it
    // down while the client connects or reads.
    int socket = -1;
};

// A step of one run handed to the model's thread; it does nothing once that
// run has ended there.
class CLoadURLAction::CRunCommand : public Core::ICommand
{
public:
    CRunCommand(CLoadURLAction& action, void (CLoadURLAction::*method)(), unsigned run)
        : m_action(action), m_method(method), m_run(run)
    {
    }
    void Execute() override
    {
        if (m_action.m_activeRun == m_run)
            (m_action.*m_method)();
    }

private:
    CLoadURLAction& m_action;
    void (CLoadURLAction::*m_method)();
    unsigned m_run;
};

CLoadURLAction::CLoadURLAction(CAttributes attributes)
    : m_attributes(std::move(attributes)), m_request(std::make_unique<CRequest>())
{
}

CLoadURLAction::~CLoadURLAction()
{
    Disconnect();
}

void CLoadURLAction::SetTrustedCertificatesFile(const std::string& path)
{
    std::lock_guard lock(TrustedFileLock());
    TrustedFile() = path;
}

bool CLoadURLAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    m_folders = model.GetAllowedFolders();
    if (m_attributes.trackUndo)
    {
        for (auto [name, slot] :
             {std::pair{"gui.BeginCapture", &m_beginCapture}, {"gui.EndCapture", &m_endCapture}})
        {
            Runtime::IDynamicObject* object = model.FindModelObject(name);
            *slot = object != nullptr
                        ? static_cast<DataModel::Objects::IConstAction*>(Runtime::GetTypedInterface(
                              *object, Runtime::TTypeInfo<DataModel::Objects::IConstAction>::Instance()))
                        : nullptr;
        }
    }
    if (m_attributes.threaded && model.GetThreadInvoker() != nullptr)
        m_invoker = std::make_unique<System::CCancellableThreadInvoker>(model.GetThreadInvoker());
    m_urlString =
        LookUpOptional<DataModel::IConstCaptureString>(model, m_attributes.urlStringId, log, "string");
    m_bodyString = LookUpOptional<DataModel::ICaptureString>(model, m_attributes.bodyStringId, log, "string");
    m_headersString =
        LookUpOptional<DataModel::ICaptureString>(model, m_attributes.headersStringId, log, "string");
    m_urlResponseString =
        LookUpOptional<DataModel::ICaptureString>(model, m_attributes.urlResponseStringId, log, "string");
    m_statusParam = LookUpOptional<DataModel::ICaptureParam>(model, m_attributes.statusParamId, log, "param");
    m_cancelEvent = LookUpOptional<Core::IEventProvider>(model, m_attributes.cancelEventId, log, "event");
    m_filePathString =
        LookUpOptional<DataModel::IConstCaptureString>(model, m_attributes.filePathStringId, log, "string");
    m_progressParam =
        LookUpOptional<DataModel::ICaptureParam>(model, m_attributes.progressParamId, log, "param");
    m_maxProgressParam =
        LookUpOptional<DataModel::ICaptureParam>(model, m_attributes.maxProgressParamId, log, "param");
    if (m_cancelEvent != nullptr)
        m_cancelEvent->Connect(&m_cancelCommand);
    return m_urlString != nullptr;
}

void CLoadURLAction::Disconnect()
{
    StopAndWait();
    if (m_invoker != nullptr)
    {
        m_invoker->SetEnabled(false);
        m_invoker.reset();
    }
    // A run cut short still closes its gestures.
    Finish(false);
    if (m_cancelEvent != nullptr)
        m_cancelEvent->RemoveAllOf(&m_cancelCommand);
    m_urlString = nullptr;
    m_bodyString = nullptr;
    m_headersString = nullptr;
    m_urlResponseString = nullptr;
    m_statusParam = nullptr;
    m_progressParam = nullptr;
    m_maxProgressParam = nullptr;
    m_filePathString = nullptr;
    m_cancelEvent = nullptr;
    m_beginCapture = nullptr;
    m_endCapture = nullptr;
}

Core::IEventProvider* CLoadURLAction::GetCompletionEvent()
{
    return m_attributes.threaded ? &m_completion : nullptr;
}

void CLoadURLAction::Stop()
{
    m_running.store(false);
    std::lock_guard lock(m_lock);
    if (m_request->socket >= 0)
        shutdown(m_request->socket, SHUT_RDWR);
}

void CLoadURLAction::StopAndWait()
{
    Stop();
    if (m_threadStarted)
    {
        m_thread.Wait(-1);
        m_threadStarted = false;
    }
}

void CLoadURLAction::Cancel()
{
    if (m_cancelEvent != nullptr)
        Stop();
}

void CLoadURLAction::Execute()
{
    if (m_urlString == nullptr)
        return;
    if (m_activeRun != 0)
    {
        StopAndWait();
        Finish(true);
    }
    const char* text = m_urlString->GetValue();
    if (text == nullptr || *text == '\0')
        return;
    if (m_beginCapture != nullptr)
        m_beginCapture->Execute();
    for (DataModel::ICaptureString* string : {m_bodyString, m_urlResponseString, m_headersString})
    {
        if (string != nullptr && !string->IsCaptured())
        {
            string->BeginCapture();
            m_captures.push_back(string);
        }
    }
    for (DataModel::ICaptureParam* param : {m_statusParam, m_progressParam, m_maxProgressParam})
    {
        if (param != nullptr && !param->IsCaptured())
        {
            param->BeginCapture();
            m_captures.push_back(param);
        }
    }

    auto request = std::make_unique<CRequest>();
    request->run = ++m_runs;
    request->url = text;
    if (request->url.find("://") == std::string::npos)
        request->url = "http://" + request->url;
    request->parsedOk = request->parsed.Parse(request->url);
    if (m_filePathString != nullptr && m_filePathString->GetValue() != nullptr)
        request->fileTarget = CDownloadFile::ResolveTarget(m_folders, m_filePathString->GetValue());
    request->threaded = m_attributes.threaded && m_invoker != nullptr;
    request->bodyWanted = m_bodyString != nullptr;
    request->headersWanted = m_headersString != nullptr;
    request->progressWanted = m_progressParam != nullptr || m_maxProgressParam != nullptr;
    request->urlWanted = m_urlResponseString != nullptr;
    request->finalUrl = request->url;
    const bool threaded = request->threaded;
    {
        std::lock_guard lock(m_lock);
        m_request = std::move(request);
    }
    m_activeRun = m_runs;
    m_running.store(true);
    if (!m_request->parsedOk)
    {
        m_request->status = kNoResponse;
        Finish(true);
        return;
    }
    if (!threaded)
    {
        Request();
        return;
    }
    m_threadStarted = m_thread.Start(-1.0f);
    if (!m_threadStarted)
    {
        m_request->status = kNoResponse;
        Finish(true);
    }
}

void CLoadURLAction::Post(void (CLoadURLAction::*method)())
{
    if (m_request->threaded)
        m_invoker->InvokeAsync(new CRunCommand(*this, method, m_request->run), true);
    else
        (this->*method)();
}

void CLoadURLAction::RequestBodyPublication()
{
    if (m_request->threaded)
    {
        {
            std::lock_guard lock(m_lock);
            if (!m_request->mayPost)
                return;
            m_request->mayPost = false;
        }
        Post(&CLoadURLAction::PublishBody);
        return;
    }
    PublishBody();
}

void CLoadURLAction::Request()
{
    const CSigPipeBlock noSigPipe;
    CRequest& request = *m_request;
    const CHttpUrl& url = request.parsed;
    std::unique_ptr<httplib::ClientImpl> client;
    if (url.secure)
    {
        auto secure = std::make_unique<httplib::SSLClient>(url.host, url.port);
        secure->enable_server_certificate_verification(true);
        std::lock_guard lock(TrustedFileLock());
        if (!TrustedFile().empty())
            secure->set_ca_cert_path(TrustedFile());
        client = std::move(secure);
    }
    else
    {
        client = std::make_unique<httplib::ClientImpl>(url.host, url.port);
    }
    client->set_follow_location(m_attributes.followRedirects);
    client->set_connection_timeout(ConnectionSeconds(m_attributes.timeoutSeconds), 0);
    client->set_read_timeout(5, 0);
    client->set_socket_options(
        [this](int socket)
        {
            std::lock_guard lock(m_lock);
            if (m_request->socket >= 0)
                close(m_request->socket);
            m_request->socket = fcntl(socket, F_DUPFD_CLOEXEC, 0);
            if (!m_running.load())
                shutdown(socket, SHUT_RDWR);
        });

    CDownloadFile file;
    bool fileOk = !request.fileTarget.empty() && file.Open(request.fileTarget);
    const httplib::Headers headers{{"User-Agent", "Orvik-HttpClient"}};
    const httplib::Result result = client->Get(
        url.target, headers,
        [&](const httplib::Response& response)
        {
            if (!m_running.load())
                return false;
            {
                std::lock_guard lock(m_lock);
                request.status = response.status;
                if (request.headersWanted)
                {
                    for (const auto& [name, value] : response.headers)
                        request.headers += name + "=" + value + "\r\n";
                }
            }
            Post(&CLoadURLAction::PublishStatus);
            return m_running.load();
        },
        [&](const char* data, std::size_t size)
        {
            if (!m_running.load())
                return false;
            if (request.bodyWanted)
            {
                std::lock_guard lock(m_lock);
                if (request.body.size() + size > kMaxTextBody)
                {
                    request.overflow = true;
                    return false;
                }
                request.body.append(data, size);
            }
            if (fileOk)
            {
                if (file.GetWrittenSize() + size > CDownloadFile::kMaxSize)
                {
                    std::lock_guard lock(m_lock);
                    request.overflow = true;
                    return false;
                }
                fileOk = file.Write(data, size);
            }
            if (request.bodyWanted)
                RequestBodyPublication();
            return m_running.load();
        },
        [&](std::uint64_t received, std::uint64_t total)
        {
            if (!m_running.load())
                return false;
            {
                std::lock_guard lock(m_lock);
                request.received = received;
                request.total = total;
            }
            if (request.progressWanted)
                RequestBodyPublication();
            return m_running.load();
        });

    bool complete = false;
    {
        std::lock_guard lock(m_lock);
        if (request.socket >= 0)
            close(request.socket);
        request.socket = -1;
        if (!result || request.overflow)
        {
            request.status = kNoResponse;
        }
        else
        {
            complete = request.status >= 200 && request.status < 300;
            if (request.urlWanted)
                request.finalUrl = ResolveLocation(request.url, result->location);
        }
    }
    if (fileOk && complete && m_running.load())
        file.Commit();
    else
        file.Discard();
    client.reset();
    Post(&CLoadURLAction::FinishRun);
    if (request.threaded)
        OPENSSL_thread_stop();
}

void CLoadURLAction::PublishStatus()
{
    int status = 0;
    std::string headers;
    {
        std::lock_guard lock(m_lock);
        status = m_request->status;
        headers = m_request->headers;
    }
    if (m_statusParam != nullptr)
        m_statusParam->SetValue(static_cast<double>(status));
    if (m_headersString != nullptr)
        m_headersString->SetValue(headers.c_str());
}

void CLoadURLAction::PublishBody()
{
    std::string body;
    std::uint64_t received = 0;
    std::uint64_t total = 0;
    {
        std::lock_guard lock(m_lock);
        m_request->mayPost = true;
        if (m_bodyString != nullptr)
            body = m_request->body;
        received = m_request->received;
        total = m_request->total;
    }
    if (m_bodyString != nullptr)
        m_bodyString->SetValue(utf8::replace_invalid(body).c_str());
    if (m_maxProgressParam != nullptr)
        m_maxProgressParam->SetValue(static_cast<double>(std::max(total, received)));
    if (m_progressParam != nullptr)
        m_progressParam->SetValue(static_cast<double>(received));
}

void CLoadURLAction::FinishRun()
{
    Finish(true);
}

void CLoadURLAction::Finish(bool publish)
{
    if (m_activeRun == 0)
        return;
    m_activeRun = 0;
    int status = 0;
    std::string finalUrl;
    {
        std::lock_guard lock(m_lock);
        status = m_request->status;
        finalUrl = m_request->finalUrl.empty() ? m_request->url : m_request->finalUrl;
    }
    if (publish && status == kNoResponse)
    {
        PublishStatus();
        PublishBody();
    }
    m_running.store(false);
    if (publish && m_urlResponseString != nullptr)
        m_urlResponseString->SetValue(finalUrl.c_str());
    const std::vector<Core::ICapture*> captures = std::move(m_captures);
    m_captures.clear();
    for (Core::ICapture* capture : captures)
        capture->EndCapture();
    if (m_request->threaded)
        m_completion.Notify();
    if (m_endCapture != nullptr)
        m_endCapture->Execute();
}

ICustomAction* CLoadURLActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    CLoadURLAction::CAttributes read;
    read.urlStringId = AttributeText(attributes, "url_string_id");
    if (read.urlStringId.empty())
    {
        if (GetMessageLog() != nullptr)
            GetMessageLog()->Log(Core::IMessageLog::ErrorLevel,
                                 "cannot create LoadURL action: url_string_id attribute is empty.", 0);
        return nullptr;
    }
    read.bodyStringId = AttributeText(attributes, "response_body_string_id");
    read.headersStringId = AttributeText(attributes, "response_headers_string_id");
    read.statusParamId = AttributeText(attributes, "response_status_param_id");
    read.urlResponseStringId = AttributeText(attributes, "response_url_string_id");
    read.filePathStringId = AttributeText(attributes, "response_file_path_id");
    read.cancelEventId = AttributeText(attributes, "cancel_event_id");
    read.progressParamId = AttributeText(attributes, "progress_param_id");
    read.maxProgressParamId = AttributeText(attributes, "max_progress_param_id");
    read.threaded = !attributes.IsFalse("threaded");
    read.trackUndo = !attributes.IsFalse("track_undo");
    read.followRedirects = !attributes.IsFalse("follow_redirects");
    read.timeoutSeconds = attributes.GetDouble("timeout_seconds", 300.0);
    auto* action = new CLoadURLAction(std::move(read));
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::AppEngine::ModelActions
