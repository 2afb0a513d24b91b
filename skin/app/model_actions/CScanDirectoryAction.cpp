/*
 * Lists files and folders below a set of roots and writes them into model collections. Execute
 * stops the previous walk, copies what the next one needs into m_request, and scans directly or on
 * a thread. Scan drives a CWalkVisitor over each root and wraps the gathered records in a
 * CPublication, whose Publish fills the collections. Clearing m_running makes a walk wind down,
 * while m_generation lets Publish drop the results of an older request. A walk has to end before
 * m_request, the invoker or the collection pointers change, so Execute and Disconnect call
 * StopWalk first.
 */
#include "skin/app/model_actions/CScanDirectoryAction.h"

#include "skin/app/CBoundedFolderWalk.h"
#include "skin/app/IFolderWalkVisitor.h"
#include "skin/app/model_actions/ActionTexts.h"
#include "skin/app/model_actions/LookUpModelObject.h"
#include "skin/app/model_actions/ModelWrites.h"
#include "skin/model/IAppModelConnect.h"
#include "skin/model/SplitList.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/core/TextUtilities.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
// stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
// examined counts as missing.
bool FolderExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A list without patterns gives false, so callers test for an empty filter themselves and take it
// as "everything matches".
bool MatchesOnePattern(const std::string& path, const std::string& patterns)
{
    for (const std::string& pattern : SplitList(patterns.c_str()))
    {
        if (CoreUtilities::WildcardMatch(path.c_str(), pattern.c_str(), false, 0))
            return true;
    }
    return false;
}
} // namespace

// The publication of one walk's results on the model's thread.
class CScanDirectoryAction::CPublication : public Core::ICommand
{
public:
    CPublication(CScanDirectoryAction& action, std::unique_ptr<CResults> results, unsigned generation)
        : m_action(action), m_results(std::move(results)), m_generation(generation)
    {
    }
    void Execute() override { m_action.Publish(*m_results, m_generation); }

private:
    // Held by reference, so the action has to outlive a publication that is still waiting to run.
    CScanDirectoryAction& m_action;
    std::unique_ptr<CResults> m_results;
    unsigned m_generation;
};

// Gathers the entries of one root folder while the action runs.
class CScanDirectoryAction::CWalkVisitor : public IFolderWalkVisitor
{
public:
    CWalkVisitor(const CScanDirectoryAction& action, const std::string& root, CResults& results)
        : m_action(action), m_request(action.m_request), m_root(root), m_results(results)
    {
        // The stack holds the path below the root of each folder being visited, and the empty
        // first entry stands for the root itself. Inside A/B it holds "", "A" and "A/B". It stays
        // right only if LeaveFolder is called once for each EnterFolder that returned true.
        m_folders.emplace_back();
    }

    bool EnterFolder(const char*, const char* name) override
    {
        // Once the action is stopped no further folder is entered, which lets StopWalk return
        // without waiting for the whole tree.
        if (!m_action.m_running.load())
            return false;
        const std::string relative = JoinRelative(m_folders.back(), name);
        // The patterns decide only whether a folder is listed, not whether it is entered. A folder
        // that matches nothing can still hold matching files.
        if (m_request.folders &&
            (m_request.patterns.empty() || MatchesOnePattern(relative, m_request.patterns)))
        {
            // When one collection serves both kinds, folders go into the file list and keep the
            // order in which the walk met them.
            std::vector<CRecord>& list = m_request.foldersWithFiles ? m_results.files : m_results.folders;
            list.push_back({m_root, m_folders.back(), name});
        }
        if (!m_action.m_attributes.recursive)
            return false;
        m_folders.push_back(relative);
        return true;
    }
    void LeaveFolder() override { m_folders.pop_back(); }
    void VisitFile(const char*, const char* name) override
    {
        if (!m_request.files || !m_action.m_running.load())
            return;
        // Patterns are matched against the path below the root, not the bare name, so they can
        // also select by folder.
        const std::string relative = NormalizedPath(JoinRelative(m_folders.back(), name).c_str());
        if (!m_request.patterns.empty() && !MatchesOnePattern(relative, m_request.patterns))
            return;
        const std::string& types = m_action.m_attributes.fileTypes;
        if (!types.empty())
        {
            // The returned array belongs to the caller. The extension with a star in front has to
            // be an entry of the list separated by ';'.
            std::unique_ptr<char[]> extension(System::GetFileExtension(name));
            const std::string word = std::string("*") + extension.get();
            if (!CoreUtilities::ContainsWord(word.c_str(), types.c_str(), ';'))
                return;
        }
        m_results.files.push_back({m_root, m_folders.back(), name});
    }

private:
    const CScanDirectoryAction& m_action;
    const CRequest& m_request;
    const std::string& m_root;
    CResults& m_results;
    std::vector<std::string> m_folders;
};

CScanDirectoryAction::CScanDirectoryAction(CAttributes attributes) : m_attributes(std::move(attributes))
{
    m_roots.AddSplit(m_attributes.rootPath.c_str(), ';');
    m_patterns = NormalizedPath(m_attributes.wildcards.c_str());
}

CScanDirectoryAction::~CScanDirectoryAction()
{
    Disconnect();
}

bool CScanDirectoryAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    m_allowedFolders = model.GetAllowedFolders();
    // Without an invoker from the model, m_invoker stays null here and a threaded action scans
    // within Execute instead.
    if (m_attributes.threaded && model.GetThreadInvoker() != nullptr)
        m_invoker = std::make_unique<System::CCancellableThreadInvoker>(model.GetThreadInvoker());
    m_wildcardsString =
        LookUpOptional<DataModel::IConstCaptureString>(model, m_attributes.wildcardsStringId, log, "string");
    m_directoryString =
        LookUpOptional<DataModel::IConstCaptureString>(model, m_attributes.directoryStringId, log, "string");
    m_filesCollection =
        LookUpOptional<DataModel::ICollection>(model, m_attributes.filesCollectionId, log, "collection");
    m_dirsCollection =
        LookUpOptional<DataModel::ICollection>(model, m_attributes.dirsCollectionId, log, "collection");
    const std::pair<DataModel::ICollection*, const std::string*> collections[] = {
        {m_filesCollection, &m_attributes.filesCollectionId},
        {m_dirsCollection, &m_attributes.dirsCollectionId}};
    for (const auto& [collection, id] : collections)
    {
        if (collection != nullptr || id->empty())
            continue;
        for (const char* member : {"[].name", "[].path", "[].relative_path", "[].absolute_path"})
            model.FindModelObject((*id + member).c_str());
    }
    return m_filesCollection != nullptr;
}

void CScanDirectoryAction::StopWalk()
{
    // The flag is cleared before the wait; in the other order the wait would last until the walk
    // had finished by itself.
    m_running.store(false);
    if (m_threadStarted)
    {
        m_thread.Wait(-1);
        m_threadStarted = false;
    }
}

void CScanDirectoryAction::Disconnect()
{
    // The walk ends first because Scan uses m_invoker from its thread, and the invoker is
    // destroyed just below.
    StopWalk();
    if (m_invoker != nullptr)
    {
        m_invoker->SetEnabled(false);
        m_invoker.reset();
    }
    m_wildcardsString = nullptr;
    m_directoryString = nullptr;
    m_filesCollection = nullptr;
    m_dirsCollection = nullptr;
}

void CScanDirectoryAction::Execute()
{
    if (m_wildcardsString != nullptr)
        m_patterns = NormalizedPath(m_wildcardsString->GetValue());
    // This exact text means no filter, so entries are then taken without a pattern test. Within a
    // longer list it stays an ordinary pattern.
    if (m_patterns == "*.*")
        m_patterns.clear();
    if (m_filesCollection == nullptr && m_dirsCollection == nullptr)
        return;
    // A running walk reads m_request through references, so it has to be over before the request
    // is rebuilt.
    StopWalk();

    // The walk reads no model object: what it needs is fixed here.
    m_request = CRequest();
    m_request.patterns = m_patterns;
    m_request.files = m_filesCollection != nullptr;
    m_request.folders = m_dirsCollection != nullptr;
    m_request.foldersWithFiles = m_request.folders && SameCollection();
    // Results of the previous walk may already be queued for publication; the new number makes
    // Publish discard them.
    m_request.generation = ++m_generation;
    m_request.allowed = m_allowedFolders;
    const char* folder = m_directoryString != nullptr ? m_directoryString->GetValue() : nullptr;
    // A directory string that holds text replaces the configured roots with a single folder; an
    // empty one means all roots are scanned.
    if (folder == nullptr || *folder == '\0')
    {
        for (int i = 0; i < m_roots.GetCount(); ++i)
            m_request.roots.emplace_back(m_roots.GetAt(i));
    }
    else
    {
        m_request.roots.push_back(ResolveFolder(folder));
    }

    m_running.store(true);
    if (m_attributes.threaded && m_invoker != nullptr)
    {
        // The outcome of the start is kept so that StopWalk waits only for a thread that really
        // began.
        m_threadStarted = m_thread.Start(-1.0f);
        return;
    }
    Scan();
}

std::string CScanDirectoryAction::ResolveFolder(const char* folder) const
{
    const std::string path = NormalizedPath(folder);
    if (System::IsAbsolutePath(path.c_str()))
        return path;
    // The first root that contains the folder wins. With roots R1 and R2 and "Kits" present only
    // in R2, the result is the path of Kits below R2. If no root has it, the relative path is
    // returned as it is.
    for (int i = 0; i < m_roots.GetCount(); ++i)
    {
        const std::string joined = NormalizedPath(JoinRelative(m_roots.GetAt(i), path).c_str());
        if (FolderExists(joined))
            return joined;
    }
    return path;
}

void CScanDirectoryAction::Scan()
{
    auto results = std::make_unique<CResults>();
    CBoundedFolderWalk walk(m_request.allowed);
    for (const std::string& root : m_request.roots)
    {
        CWalkVisitor visitor(*this, root, *results);
        walk.Walk(root.c_str(), visitor);
    }
    results->cut = walk.WasCut();
    // A stopped walk has gathered only part of the tree, and publishing it would replace the list
    // with an incomplete one.
    if (!m_running.load())
        return;
    auto* publication = new CPublication(*this, std::move(results), m_request.generation);
    if (m_attributes.threaded && m_invoker != nullptr)
    {
        m_invoker->InvokeAsync(publication, true);
        return;
    }
    // Without the invoker the publication runs at once on the calling thread and is deleted here.
    publication->Execute();
    delete publication;
}

void CScanDirectoryAction::Publish(CResults& results, unsigned generation)
{
    // A mismatch means Execute has made a newer request since this walk began, so these results
    // are stale.
    if (generation != m_generation)
        return;
    // With a shared collection the folders are already among results.files, and a separate write
    // would only be overwritten by the next one.
    if (m_dirsCollection != nullptr && !SameCollection())
        WriteItems(*m_dirsCollection, results.folders);
    if (m_filesCollection != nullptr)
        WriteItems(*m_filesCollection, results.files);
    if (results.cut && GetMessageLog() != nullptr)
        GetMessageLog()->Log(Core::IMessageLog::WarningLevel,
                             "ScanDirectory: the scan stopped at its bounds (10,000 entries, 16 levels); "
                             "the list is incomplete.",
                             0);
    results = CResults();
}

void CScanDirectoryAction::WriteItems(DataModel::ICollection& collection, const std::vector<CRecord>& records)
{
    // A collection that holds fewer items than asked for takes no more.
    collection.SetCount(static_cast<int>(records.size()));
    // If 500 records meet a collection that stops at 128 items, the first 128 are written. No
    // records set the count to zero and write nothing.
    const std::size_t taken = std::min(records.size(), static_cast<std::size_t>(collection.GetCount()));
    for (std::size_t i = 0; i < taken; ++i)
        WriteItem(collection, static_cast<int>(i), records[i]);
}

void CScanDirectoryAction::WriteItem(DataModel::ICollection& collection, int index, const CRecord& record)
{
    // Each member of an item is optional, and those the collection lacks are passed over.
    if (auto* name = FindItemMember<DataModel::ICaptureString>(collection, index, "name"))
    {
        std::unique_ptr<char[]> shortName(System::GetFileNameWithoutExtension(record.name.c_str()));
        SetInCapture(*name, m_attributes.fileExtensions ? record.name.c_str() : shortName.get());
    }
    if (auto* relative = FindItemMember<DataModel::ICaptureString>(collection, index, "relative_path"))
    {
        Core::CCharString path(record.folder.c_str());
        System::AppendPathComponent(path, record.name.c_str());
        SetInCapture(*relative, path.GetCString());
    }
    auto* absolute = FindItemMember<DataModel::ICaptureString>(collection, index, "absolute_path");
    auto* shortened = FindItemMember<DataModel::ICaptureString>(collection, index, "path");
    if (absolute == nullptr && shortened == nullptr)
        return;
    Core::CCharString full(record.root.c_str());
    System::AppendPathComponent(full, record.folder.c_str());
    System::AppendPathComponent(full, record.name.c_str());
    System::NormalizePath(full);
    if (absolute != nullptr)
        SetInCapture(*absolute, full.GetCString());
    if (shortened != nullptr)
    {
        // FindPath gets a copy, so the full path stays intact as the fallback when no root
        // matches, for instance for an absolute directory outside the roots.
        Core::CCharString path(full.GetCString());
        if (m_roots.FindPath(path) < 0)
            path = full;
        SetInCapture(*shortened, path.GetCString());
    }
}

ICustomAction* CScanDirectoryActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    CScanDirectoryAction::CAttributes read;
    read.recursive = attributes.IsTrue("recursive");
    read.threaded = attributes.IsTrue("threaded");
    read.fileExtensions = attributes.IsTrue("file_extensions");
    read.directoryStringId = AttributeText(attributes, "directory_string_id");
    read.rootPath = AttributeText(attributes, "root_path");
    read.wildcards = AttributeText(attributes, "wildcards");
    read.wildcardsStringId = AttributeText(attributes, "wildcards_string_id");
    read.fileTypes = AttributeText(attributes, "file_types");
    read.filesCollectionId = AttributeText(attributes, "files_collection_id");
    read.dirsCollectionId = AttributeText(attributes, "dirs_collection_id");
    auto* action = new CScanDirectoryAction(std::move(read));
    // The log has to be set before Connect runs, because Connect passes it to its lookups.
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::AppEngine::ModelActions
