/*
 * Replaces the application's creator of GUI actions, so that tests can see which actions a skin
 * requests and with which settings, without opening dialogs. The fake creator hands out a fake
 * action for each request and notes the request together with a pointer to that action. The action
 * stores its settings and counts its runs. An installer object puts the creator in place on
 * construction and restores the previous one when it is destroyed.
 */
#pragma once

#include "skin/ui/IFileDialogAction.h"
#include "skin/ui/IGUIActionCreator.h"
#include "skin/ui/SkinAppServices.h"

#include "foundation/containers/IConstNamedAttributes.h"

#include <functional>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// An action that records how it was made and counts its runs.
class CFakeGUIAction : public virtual GUIActions::IFileDialogAction
{
public:
    void Execute() override
    {
        // Counted before the callback, which therefore already sees the current run. The test for
        // an empty callback is needed because calling an empty std::function throws.
        ++runs;
        if (onRun)
            onRun();
    }
    // Swaps the log and returns the one before it, which is null on the first call.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
    {
        Core::IMessageLog* previous = m_log;
        m_log = log;
        return previous;
    }
    bool Connect(IAppModelConnect&) override { return true; }
    void Disconnect() override {}
    Core::IEventProvider* GetCompletionEvent() override { return nullptr; }
    void SetOpenBundles(bool value) override { openBundles = value; }
    // This and the other text setters copy into a std::string, so they must not be given null.
    void SetFileNameStringId(const char* id) override { fileNameStringId = id; }
    void SetTitle(const char* text) override { title = text; }
    void SetResultParamId(const char* id) override { resultParamId = id; }
    void SetRootPathIndexParamId(const char* id) override { rootPathIndexParamId = id; }
    void SetDefaultPath(const char* path) override { defaultPath = path; }
    void SetRootPaths(const std::vector<std::string>& roots) override { rootPaths = roots; }

    int runs = 0;
    std::function<void()> onRun;
    bool openBundles = false;
    std::string fileNameStringId, title, resultParamId, rootPathIndexParamId, defaultPath;
    std::vector<std::string> rootPaths;

private:
    Core::IMessageLog* m_log = nullptr;
};

// Makes fake actions and records each request.
class CFakeGUIActionCreator : public GUIActions::IGUIActionCreator
{
public:
    struct Request
    {
        GUIActions::GUIActionKind kind;
        std::string filePathStringId;
        std::string fileTypes;
        std::string id;
        // Not deleted here: the action goes to the caller of the creator, and the pointer is good
        // only while that caller keeps it.
        CFakeGUIAction* action;
    };

    ICustomAction* CreateAction(GUIActions::GUIActionKind kind,
                                const Containers::IConstNamedAttributes& attributes,
                                Core::IMessageLog*) override
    {
        auto* action = new CFakeGUIAction;
        const char* id = attributes.GetValue("id");
        // The path and file type fields stay empty for these requests, and a missing id is stored
        // as an empty string too.
        requests.push_back({kind, "", "", id != nullptr ? id : "", action});
        return action;
    }
    GUIActions::IFileDialogAction* CreateFileDialogAction(bool save, const char* filePathStringId,
                                                          const char* fileTypes, Core::IMessageLog*) override
    {
        auto* action = new CFakeGUIAction;
        // The kind follows from the save flag. A missing path id becomes "(null)", which sets it
        // apart from the empty one stored by CreateAction. The file types are copied without a
        // check and must not be null.
        requests.push_back(
            {save ? GUIActions::GUIActionKind::FileSaveDialog : GUIActions::GUIActionKind::FileOpenDialog,
             filePathStringId != nullptr ? filePathStringId : "(null)", fileTypes, "", action});
        return action;
    }

    std::vector<Request> requests;
};

// Installs a service for the lifetime of a test and puts the previous one
// back.
template <class Service, Service* (*Set)(Service*)> class TInstalled
{
public:
    // Relies on the setter returning the service that was installed before.
    explicit TInstalled(Service* service) : m_previous(Set(service)) {}
    // A copy would restore the previous service a second time when it is destroyed.
    TInstalled(const TInstalled&) = delete;
    TInstalled& operator=(const TInstalled&) = delete;
    // Puts the earlier service back even if a test has set another one, or none, in the meantime.
    // Nested installers must end in reverse order, as local objects and members do.
    ~TInstalled() { Set(m_previous); }

private:
    Service* m_previous;
};

using CInstalledActionCreator = TInstalled<GUIActions::IGUIActionCreator, &SetGUIActionCreator>;
} // namespace Orvik::AppEngine::Testing
