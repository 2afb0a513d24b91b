/*
 * Runs an HTTP GET for a skin and publishes status, headers, body, progress and final URL into
 * model strings and parameters, and the body into a file if asked. Execute prepares a CRequest on
 * the model's thread and runs Request, either on a thread of its own or directly. Request calls
 * Fetch once for each hop; Fetch fills the CRequest under m_lock, and Post brings the Publish
 * methods and FinishRun back to the model's thread. m_running tells the request to stop, while
 * m_activeRun, 0 when idle, tells which run may still publish. Every started run ends in Finish.
 */
#include "skin/app/model_actions/CLoadURLAction.h"

#include "skin/app/model_actions/ActionTexts.h"
#include "skin/app/model_actions/CDownloadFile.h"
#include "skin/app/model_actions/CRequestWatch.h"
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
#include <chrono>
#include <cmath>
#include <optional>

#include <openssl/crypto.h>
#include <utf8.h>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
// Guards the path below, which request threads read while it may be set elsewhere.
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

// The least time between two publications of body or progress posted during a transfer.
constexpr std::chrono::milliseconds kPublicationInterval{100};

// Whole seconds of the connection time-out; 300 for what is no time.
time_t ConnectionSeconds(double seconds)
{
    // Catches NaN and the infinities as well as negative values, none of which could be used as a
    // time.
    if (!std::isfinite(seconds) || seconds < 0.0)
        return 300;
    // The cap of one day keeps the conversion in range for huge values. The fraction is dropped:
    // 2.9 gives 2.
    return static_cast<time_t>(std::min(seconds, 86400.0));
}
} // namespace

// What one request works on. The parts above the line are fixed on the
// model's thread before the request starts; the rest is shared with the
// request thread under the action's lock.
struct CLoadURLAction::CRequest
{
    // The number that commands of this run carry and that is compared with m_activeRun.
    unsigned run = 0;
    std::string url;
    CHttpUrl parsed;
    bool parsedOk = false;
    std::string fileTarget;
    // Whether this run has its own thread; Post and Finish go by this and not by the attribute,
    // since a run can be direct although a thread was asked for.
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
    // False while a body publication is under way, so no second one is queued behind it.
    bool mayPost = true;
    std::chrono::steady_clock::time_point lastPublication;
    // Set when headers, body or file pass their limit; the run then ends without a response
    // status.
    bool overflow = false;
    // The location of a redirection not yet followed.
    std::string redirect;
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
        // The number was copied when the step was posted. A step left over from run 3 finds
        // m_activeRun at 0 or at 4 and is dropped, so old data cannot reach a newer run.
        if (m_action.m_activeRun == m_run)
            (m_action.*m_method)();
    }

private:
    CLoadURLAction& m_action;
    void (CLoadURLAction::*m_method)();
    unsigned m_run;
};

// An empty request exists from the start, so Stop and Finish need no null check before the first
// Execute.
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
    // The two capture actions are looked up only when undo is tracked; otherwise both pointers
    // stay null and Execute and Finish skip them.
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
    // Without an invoker nothing could be handed back to the model's thread, so Execute then runs
    // the request directly.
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
    // Only the URL string is required. The other objects may be missing, and each use of them
    // tests for null.
    return m_urlString != nullptr;
}

void CLoadURLAction::Disconnect()
{
    // The order matters. The request thread must have ended before the invoker it posts through is
    // destroyed, and the run must be finished while the captured objects and the end action are
    // still set. Calling this again does no harm, as the destructor may do after an explicit
    // Disconnect.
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
    // The flag is cleared before the lock is taken. A socket created at the same moment is then
    // either already stored, and shut down here, or its callback in Fetch sees the cleared flag
    // and shuts it down itself.
    m_running.store(false);
    std::lock_guard lock(m_lock);
    // shutdown wakes a connect or read that is blocked, and it reaches the client's socket through
    // the duplicate.
    if (m_request->socket >= 0)
        shutdown(m_request->socket, SHUT_RDWR);
}

// Ends the thread but not the run: m_activeRun stays set, and the caller has to call Finish. The
// request thread must not call this, because it would wait for itself.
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
    // A new start replaces a run still under way. The old one is finished with its last state
    // published, and a FinishRun it has already queued is later dropped by its number.
    if (m_activeRun != 0)
    {
        StopAndWait();
        Finish(true);
    }
    else if (m_threadStarted)
    {
        // The last run has ended here; its thread may still be on its way out.
        m_thread.Wait(-1);
        m_threadStarted = false;
    }
    const char* text = m_urlString->GetValue();
    // Tested before any capture begins, so an empty URL leaves nothing to close.
    if (text == nullptr || *text == '\0')
        return;
    if (m_beginCapture != nullptr)
        m_beginCapture->Execute();
    // Only objects that nobody has captured yet are captured here. They are remembered in
    // m_captures, so Finish ends exactly the captures this run began.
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
    // Counted up before use, so the first run is 1 and 0 stays free to mean that no run is active.
    request->run = ++m_runs;
    request->url = text;
    if (request->url.find("://") == std::string::npos)
        request->url = "http://" + request->url;
    request->parsedOk = request->parsed.Parse(request->url);
    // Resolved here, on the model's thread, so the request thread needs neither the model's string
    // nor the allowed folders. A refused path gives "" and the download goes on without a file.
    if (m_filePathString != nullptr && m_filePathString->GetValue() != nullptr)
        request->fileTarget = CDownloadFile::ResolveTarget(m_folders, m_filePathString->GetValue());
    request->threaded = m_attributes.threaded && m_invoker != nullptr;
    request->bodyWanted = m_bodyString != nullptr;
    request->headersWanted = m_headersString != nullptr;
    request->progressWanted = m_progressParam != nullptr || m_maxProgressParam != nullptr;
    request->urlWanted = m_urlResponseString != nullptr;
    // A run that fails before any response then reports the URL it was asked for.
    request->finalUrl = request->url;
    const bool threaded = request->threaded;
    {
        // No request thread runs at this point, but Stop may read m_request from elsewhere.
        std::lock_guard lock(m_lock);
        m_request = std::move(request);
    }
    // Set before the request starts, since its first posted step is compared with this number.
    m_activeRun = m_runs;
    m_running.store(true);
    // A malformed URL still counts as a run: it publishes kNoResponse, ends its captures and gives
    // the completion notice like any other failure.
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
    // If no thread could be started, nobody else would end the run and its captures would stay
    // open.
    if (!m_threadStarted)
    {
        m_request->status = kNoResponse;
        Finish(true);
    }
}

void CLoadURLAction::Post(void (CLoadURLAction::*method)())
{
    // Must be called without holding m_lock: in a direct run the method is called at once, and the
    // Publish methods take that lock themselves.
    if (m_request->threaded)
        m_invoker->InvokeAsync(new CRunCommand(*this, method, m_request->run), true);
    else
        (this->*method)();
}

void CLoadURLAction::RequestBodyPublication()
{
    // Each publication copies the whole body: they are spaced out in time,
    // and the end of the run publishes the last state.
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_lock);
        // With data arriving at 0, 40 and 120 ms after a quiet spell, the first and third are
        // published and the second is skipped, provided the first publication has been carried out
        // by then.
        if (!m_request->mayPost || now - m_request->lastPublication < kPublicationInterval)
            return;
        m_request->mayPost = false;
        m_request->lastPublication = now;
    }
    Post(&CLoadURLAction::PublishBody);
}

// One GET without following redirections: a redirection's location is kept
// in the request and its response goes no further.
bool CLoadURLAction::Fetch(const CHttpUrl& url, CRequestWatch& watch, CDownloadFile& file, bool& fileOk)
{
    CRequest& request = *m_request;
    std::unique_ptr<httplib::ClientImpl> client;
    if (url.secure)
    {
        auto secure = std::make_unique<httplib::SSLClient>(url.host, url.port);
        // Certificates are checked against the configured file if one is set; with an empty path
        // the client keeps its own default.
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
    // The client must not follow redirections itself, because Request counts them and checks their
    // scheme.
    client->set_follow_location(false);
    client->set_connection_timeout(ConnectionSeconds(m_attributes.timeoutSeconds), 0);
    // Limits one wait for data, not the whole transfer.
    client->set_read_timeout(5, 0);
    client->set_socket_options(
        [this](int socket)
        {
            std::lock_guard lock(m_lock);
            // The client may try several addresses and create a socket for each. The duplicate of
            // an earlier one is closed so that it does not leak.
            if (m_request->socket >= 0)
                close(m_request->socket);
            // The duplicate has its own number, which stays valid if the client closes its socket,
            // so Stop cannot hit an unrelated descriptor that reused the number.
            m_request->socket = fcntl(socket, F_DUPFD_CLOEXEC, 0);
            if (!m_running.load())
                shutdown(socket, SHUT_RDWR);
        });

    watch.AwaitHeaders();
    const httplib::Headers headers{{"User-Agent", "Orvik-HttpClient"}};
    const httplib::Result result = client->Get(
        url.target, headers,
        [&](const httplib::Response& response)
        {
            watch.HeadersEnded();
            if (!m_running.load())
                return false;
            {
                std::lock_guard lock(m_lock);
                // Tested before anything is copied out of the response.
                if (response.headers.size() > kMaxHeaders)
                {
                    request.overflow = true;
                    return false;
                }
                // Comes before the status is stored, so an intermediate 302 is never published.
                // Returning false makes Get report a failure, which Request overrides when it
                // finds the stored location.
                if (m_attributes.followRedirects && response.status >= 300 && response.status < 400 &&
                    response.has_header("Location"))
                {
                    request.redirect = response.get_header_value("Location");
                    return false;
                }
                request.status = response.status;
                if (request.headersWanted)
                {
                    // One "name=value" line for each header; a name that occurs twice gives two
                    // lines.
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
                // Tested before appending, so the text never grows past kMaxTextBody.
                if (request.body.size() + size > kMaxTextBody)
                {
                    request.overflow = true;
                    return false;
                }
                request.body.append(data, size);
            }
            if (fileOk)
            {
                // Write would refuse the block as well, but testing here marks the run as
                // overflowed instead of merely dropping the file.
                if (file.GetWrittenSize() + size > CDownloadFile::kMaxSize)
                {
                    std::lock_guard lock(m_lock);
                    request.overflow = true;
                    return false;
                }
                // After a failed write the file is given up while the transfer goes on for the
                // text body.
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
    std::lock_guard lock(m_lock);
    // Closed and reset under the lock, so Stop either finds a valid descriptor or -1.
    if (request.socket >= 0)
        close(request.socket);
    request.socket = -1;
    return static_cast<bool>(result);
}

void CLoadURLAction::Request()
{
    // Sending on a connection that was shut down raises SIGPIPE, which by default ends the
    // process.
    const CSigPipeBlock noSigPipe;
    CRequest& request = *m_request;
    // Without a thread of its own the request holds the model's thread: the
    // whole of it, not only the connection, ends at the time-out.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (!request.threaded)
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::seconds(ConnectionSeconds(m_attributes.timeoutSeconds));
    CDownloadFile file;
    // If the temporary file cannot be created the request still runs, only without storing a file.
    bool fileOk = !request.fileTarget.empty() && file.Open(request.fileTarget);
    bool complete = false;
    {
        // The watch ends before the run is handed back: it reads the request.
        CRequestWatch watch(m_lock, request.socket, deadline);
        std::string current = request.url;
        CHttpUrl url = request.parsed;
        bool responded = Fetch(url, watch, file, fileOk);
        bool refused = false;
        for (int redirections = 0;; ++redirections)
        {
            std::string location;
            {
                std::lock_guard lock(m_lock);
                // The swap takes the location and empties the field, so the next hop cannot find
                // an old one.
                location.swap(request.redirect);
            }
            if (location.empty() || !m_running.load())
                break;
            // A redirection keeps the scheme: https never falls back to
            // plain http, where no certificate is checked.
            const std::string next = ResolveLocation(current, location);
            CHttpUrl parsed;
            // At this point the counter equals the redirections already followed, so
            // kMaxRedirections of them are followed and the next is refused.
            if (redirections == kMaxRedirections || !parsed.Parse(next) || parsed.secure != url.secure)
            {
                refused = true;
                break;
            }
            // The next relative location is resolved against this hop and not against the first
            // URL.
            current = next;
            url = parsed;
            responded = Fetch(url, watch, file, fileOk);
        }
        std::lock_guard lock(m_lock);
        // Each of these turns the run into one without a response, even if a status such as 200
        // was already published; Finish then publishes kNoResponse over it.
        if (!responded || request.overflow || refused || watch.Fired())
        {
            request.status = kNoResponse;
        }
        else
        {
            // Only a 2xx status lets the file be kept. A 404 keeps its status and body text, but
            // its body does not replace the target.
            complete = request.status >= 200 && request.status < 300;
            request.finalUrl = current;
        }
    }
    // The flag is read once more, so a stop that came after the last byte still keeps the old
    // target.
    if (fileOk && complete && m_running.load())
        file.Commit();
    else
        file.Discard();
    // Once the finish is handed over, the model's thread may start another
    // run: the request is not touched again.
    const bool threaded = request.threaded;
    Post(&CLoadURLAction::FinishRun);
    // Frees what OpenSSL keeps for this thread, which is about to end. A direct run skips it
    // because the model's thread lives on.
    if (threaded)
        OPENSSL_thread_stop();
}

void CLoadURLAction::PublishStatus()
{
    int status = 0;
    std::string headers;
    {
        // Copies under the lock and sets the values after releasing it, so whatever reacts to a
        // new value does not hold up the request thread or meet a held lock.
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
        // Reset under the same lock as the copy: data that arrives after the copy can ask for
        // another publication.
        m_request->mayPost = true;
        if (m_bodyString != nullptr)
            body = m_request->body;
        received = m_request->received;
        total = m_request->total;
    }
    if (m_bodyString != nullptr)
    {
        // A block can end in the middle of a UTF-8 character, so a partial body may be invalid for
        // a moment. Only then is a repaired copy made; the stored body keeps its bytes.
        if (utf8::find_invalid(body.begin(), body.end()) == body.end())
            m_bodyString->SetValue(body.c_str());
        else
            m_bodyString->SetValue(utf8::replace_invalid(body).c_str());
    }
    // The maximum is set before the value, so the value does not pass it. If the total is unknown
    // and given as 0, with 5000 bytes received, the maximum becomes 5000.
    if (m_maxProgressParam != nullptr)
        m_maxProgressParam->SetValue(static_cast<double>(std::max(total, received)));
    if (m_progressParam != nullptr)
        m_progressParam->SetValue(static_cast<double>(received));
}

void CLoadURLAction::FinishRun()
{
    // Gives Finish the signature without arguments that Post and CRunCommand need.
    Finish(true);
}

void CLoadURLAction::Finish(bool publish)
{
    // Makes a second call for the same run do nothing, as when Disconnect follows a normal end.
    if (m_activeRun == 0)
        return;
    // Cleared first, so steps of this run that are still queued are dropped from here on.
    m_activeRun = 0;
    int status = 0;
    std::string finalUrl;
    {
        std::lock_guard lock(m_lock);
        status = m_request->status;
        finalUrl = m_request->finalUrl.empty() ? m_request->url : m_request->finalUrl;
    }
    // A received status was already posted by Fetch. kNoResponse is set after that or without any
    // response, so it is published here.
    if (publish && status == kNoResponse)
        PublishStatus();
    if (publish)
        PublishBody();
    m_running.store(false);
    if (publish && m_urlResponseString != nullptr)
        m_urlResponseString->SetValue(finalUrl.c_str());
    // The list is taken into a local and the member emptied before any capture ends, so a run
    // started in reaction to one would fill a fresh list.
    const std::vector<Core::ICapture*> captures = std::move(m_captures);
    m_captures.clear();
    for (Core::ICapture* capture : captures)
        capture->EndCapture();
    // Given after the captures have ended, so a listener finds the final values in place. A direct
    // run gives no notice, since its caller has already waited for it.
    if (m_request->threaded)
        m_completion.Notify();
    // Runs last, so the gesture opened in Execute encloses all the captures of the run.
    if (m_endCapture != nullptr)
        m_endCapture->Execute();
}

ICustomAction* CLoadURLActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    CLoadURLAction::CAttributes read;
    read.urlStringId = AttributeText(attributes, "url_string_id");
    // The one attribute an action cannot do without; when it is empty no action is created and the
    // caller gets null.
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
    // These three switches are on unless their attribute reads as false.
    read.threaded = !attributes.IsFalse("threaded");
    read.trackUndo = !attributes.IsFalse("track_undo");
    read.followRedirects = !attributes.IsFalse("follow_redirects");
    read.timeoutSeconds = attributes.GetDouble("timeout_seconds", 300.0);
    auto* action = new CLoadURLAction(std::move(read));
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::AppEngine::ModelActions
