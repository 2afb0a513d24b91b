#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/ICollection.h"
#include "foundation/core/TCommand.h"
#include "system/CAllowedFolders.h"
#include "system/CCancellableThreadInvoker.h"
#include "system/CCommandThread.h"
#include "system/CStringList.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::ModelActions
{
// "ScanDirectory": lists the files (and the sub-folders) of a folder into
// skin collections, through the bounded folder walk, optionally on a thread
// of its own. A run walks all its roots with one walker, inside the
// model's folders, so its bounds hold for the whole run. Each run gathers its own results and hands them to its own
// publication on the model's thread; a publication of a run that a later run
// replaced publishes nothing.
class CScanDirectoryAction : public CBaseCustomAction
{
public:
    struct CAttributes
    {
        bool recursive = false;
        bool threaded = false;
        bool fileExtensions = false;
        std::string directoryStringId;
        std::string rootPath;
        std::string wildcards;
        std::string wildcardsStringId;
        std::string fileTypes;
        std::string filesCollectionId;
        std::string dirsCollectionId;
    };

    // One entry found: the root folder, the folder below it and the name.
    struct CRecord
    {
        std::string root;
        std::string folder;
        std::string name;
    };

    // What one run found; cut when it stopped at the walk's bounds.
    struct CResults
    {
        std::vector<CRecord> files;
        std::vector<CRecord> folders;
        bool cut = false;
    };

    explicit CScanDirectoryAction(CAttributes attributes);
    ~CScanDirectoryAction() override;

    // True when the files collection was found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    class CPublication;
    class CWalkVisitor;

    // What a walk works on, fixed on the model's thread before it starts.
    struct CRequest
    {
        std::vector<std::string> roots;
        std::string patterns;
        bool files = false;
        bool folders = false;
        // Folders and files go to one collection, in walk order.
        bool foldersWithFiles = false;
        unsigned generation = 0;
        // The run lists only inside them.
        System::CAllowedFolders allowed;
    };

    void StopWalk();
    // An absolute folder as it is; a relative one under the first root
    // where it exists, else as it is.
    std::string ResolveFolder(const char* folder) const;
    void Scan();
    void Publish(CResults& results, unsigned generation);
    void WriteItems(DataModel::ICollection& collection, const std::vector<CRecord>& records);
    void WriteItem(DataModel::ICollection& collection, int index, const CRecord& record);
    bool SameCollection() const { return m_filesCollection == m_dirsCollection; }

    CAttributes m_attributes;
    System::CStringList m_roots;
    System::CAllowedFolders m_allowedFolders;
    std::string m_patterns;
    DataModel::IConstCaptureString* m_directoryString = nullptr;
    DataModel::IConstCaptureString* m_wildcardsString = nullptr;
    DataModel::ICollection* m_filesCollection = nullptr;
    DataModel::ICollection* m_dirsCollection = nullptr;
    std::unique_ptr<System::CCancellableThreadInvoker> m_invoker;
    Core::TCommand<CScanDirectoryAction> m_scanCommand{this, &CScanDirectoryAction::Scan};
    System::CCommandThread m_thread{&m_scanCommand, false, false};
    bool m_threadStarted = false;
    std::atomic<bool> m_running{false};
    CRequest m_request;
    unsigned m_generation = 0;
};

class CScanDirectoryActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CScanDirectoryActionFactory(); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::AppEngine::ModelActions
