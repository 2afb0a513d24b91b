/*
 * Reads XML preset files, takes one number per configured path from each, and runs a principal
 * component analysis over the resulting rows. Connect looks up the model objects, and Execute then
 * does a whole run in one call. The files come either from a collection in the model or from a
 * walk of the root folders, and both ways lead to ReadPreset. An accepted preset adds a row to
 * m_working and an entry to m_names and m_paths, so one index means the same preset in all three
 * until the results are published.
 */
#include "skin/app/model_actions/CPCAnalyzeAction.h"

#include "skin/app/CBoundedFolderWalk.h"
#include "skin/app/IFolderWalkVisitor.h"
#include "skin/app/model_actions/ActionTexts.h"
#include "skin/app/model_actions/LookUpModelObject.h"
#include "skin/app/model_actions/ModelWrites.h"
#include "skin/model/SplitList.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/coreutilities/Paths.h"
#include "system/ReadBoundedFile.h"

#include <cstdio>
#include <memory>

#include <tinyxml2.h>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
std::string PresetName(const std::string& path)
{
    // The unique_ptr frees the returned array once its text has been copied into the string.
    std::unique_ptr<char[]> name(System::GetFileNameWithoutExtension(path.c_str()));
    return name != nullptr ? name.get() : "";
}

std::string FormatMapCoordinate(double value)
{
    // Under the C locale the decimal separator is a point, whatever locale the process uses.
    CoreUtilities::CCLocaleScope cLocale;
    char buffer[64];
    // A value such as 0.5 takes 22 characters with 20 decimals; snprintf would cut a text too long
    // for the buffer.
    std::snprintf(buffer, sizeof(buffer), "%.20f", value);
    return buffer;
}
} // namespace

// Hands every file below a root to the action with its path relative to the
// root.
class CPCAnalyzeAction::CPresetWalk : public IFolderWalkVisitor
{
public:
    CPresetWalk(CPCAnalyzeAction& action, const char* root) : m_action(action), m_root(root) {}

    bool EnterFolder(const char*, const char* name) override
    {
        // Each entry is the whole path relative to the root, not just a folder name: after
        // entering a and then b, the top entry is the path of b within a. LeaveFolder must be
        // called once for each entry to keep this true.
        m_folders.push_back(JoinRelative(m_folders.empty() ? "" : m_folders.back(), name));
        return true;
    }
    void LeaveFolder() override { m_folders.pop_back(); }
    void VisitFile(const char*, const char* name) override
    {
        m_action.ReadPreset(
            m_root, NormalizedPath(JoinRelative(m_folders.empty() ? "" : m_folders.back(), name).c_str()));
    }

private:
    CPCAnalyzeAction& m_action;
    // Borrowed, not copied: the text must outlive the walk.
    const char* m_root;
    std::vector<std::string> m_folders;
};

CPCAnalyzeAction::CPCAnalyzeAction(CAttributes attributes) : m_attributes(std::move(attributes))
{
    m_roots.AddSplit(m_attributes.rootPath.c_str(), ';');
    m_patterns = NormalizedPath(m_attributes.wildcards.c_str());
}

bool CPCAnalyzeAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    m_allowedFolders = model.GetAllowedFolders();
    m_property =
        LookUpOptional<DataModel::ICaptureCustomProperty>(model, m_attributes.propertyId, log, "property");
    m_params.clear();
    // The result is appended whatever the lookup gives, so that the parameter at position i stays
    // paired with path i in ReadValues, which copes with a null one.
    for (const std::string& id : SplitList(m_attributes.paramIds.c_str()))
        m_params.push_back(LookUp<DataModel::IConstCaptureParam>(model, id, log, "parameter"));
    m_wildcardsString =
        LookUpOptional<DataModel::IConstCaptureString>(model, m_attributes.wildcardsStringId, log, "string");
    m_filesCollection =
        LookUpOptional<DataModel::ICollection>(model, m_attributes.filesCollectionId, log, "collection");
    // The result is dropped, so the call is made only for its effect on the model. An id of
    // "files" asks for "files[].path".
    if (m_filesCollection == nullptr && !m_attributes.filesCollectionId.empty())
        model.FindModelObject((m_attributes.filesCollectionId + "[].path").c_str());
    m_resultsString =
        LookUpOptional<DataModel::ICaptureString>(model, m_attributes.resultsStringId, log, "string");
    m_resultsCollection =
        LookUpOptional<DataModel::ICollection>(model, m_attributes.resultsCollectionId, log, "collection");
    if (m_resultsCollection == nullptr && !m_attributes.resultsCollectionId.empty())
    {
        for (const char* member : {"[].name", "[].x", "[].y"})
            model.FindModelObject((m_attributes.resultsCollectionId + member).c_str());
    }
    m_accuracyParam =
        LookUpOptional<DataModel::ICaptureParam>(model, m_attributes.accuracyParamId, log, "param");
    m_currentFileString =
        LookUpOptional<DataModel::ICaptureString>(model, m_attributes.currentFilePathStringId, log, "string");
    // Only the property is required. Every other object may be missing, and then just its input or
    // output is left out.
    return m_property != nullptr;
}

void CPCAnalyzeAction::Disconnect()
{
    // With this null, Execute returns before it touches any other model object.
    m_property = nullptr;
    m_wildcardsString = nullptr;
    m_filesCollection = nullptr;
    m_resultsString = nullptr;
    m_resultsCollection = nullptr;
    m_accuracyParam = nullptr;
    m_currentFileString = nullptr;
}

void CPCAnalyzeAction::Execute()
{
    // An analysis of more variables than a stored one may hold is never made.
    if (m_property == nullptr ||
        static_cast<std::int64_t>(m_params.size()) > CPCADataPropertyValue::kMaxVariables)
        return;
    // The number of parameter ids sets the row length, so a preset that yields another number of
    // values is left out.
    m_working.Reset(static_cast<int>(m_params.size()));
    for (std::vector<std::string>* list : {&m_names, &m_paths, &m_fullPaths})
    {
        list->clear();
        list->reserve(30);
    }
    // The string, when connected, replaces the patterns from the attributes at each run.
    if (m_wildcardsString != nullptr)
        m_patterns = NormalizedPath(m_wildcardsString->GetValue());

    CollectFiles();
    // Must come after the last preset and before the publishing below, which reads the components
    // computed here.
    m_working.Analyse();
    m_property->SetValue(m_working);
    PublishAccuracy();
    PublishResults();
    if (m_currentFileString != nullptr)
    {
        // One gesture spans all the paths. The string takes each accepted file in turn and ends on
        // the last.
        m_currentFileString->BeginCapture();
        for (const std::string& path : m_fullPaths)
            m_currentFileString->SetValue(path.c_str());
        m_currentFileString->EndCapture();
    }
    // Comes last because it changes the collection from which this run took its files.
    RewriteFilesCollection();
    m_names.clear();
    m_paths.clear();
    m_fullPaths.clear();
}

void CPCAnalyzeAction::CollectFiles()
{
    // A connected collection takes precedence: the roots are then not walked, but ReadPreset still
    // uses them to resolve the paths. The null root tells it to do so.
    if (m_filesCollection != nullptr)
    {
        const int count = m_filesCollection->GetCount();
        for (int i = 0; i < count; ++i)
        {
            if (auto* path = FindItemMember<DataModel::IConstCaptureString>(*m_filesCollection, i, "path"))
                ReadPreset(nullptr, NormalizedPath(path->GetValue()));
        }
        return;
    }
    CBoundedFolderWalk walk(m_allowedFolders);
    for (int i = 0; i < m_roots.GetCount(); ++i)
    {
        CPresetWalk visitor(*this, m_roots.GetAt(i));
        walk.Walk(m_roots.GetAt(i), visitor);
    }
}

bool CPCAnalyzeAction::Admits(const std::string& path) const
{
    // Without patterns every file is admitted; otherwise one matching pattern is enough.
    if (m_patterns.empty())
        return true;
    for (const std::string& pattern : SplitList(m_patterns.c_str()))
    {
        if (CoreUtilities::WildcardMatch(path.c_str(), pattern.c_str(), false, 0))
            return true;
    }
    return false;
}

void CPCAnalyzeAction::ReadPreset(const char* root, const std::string& path)
{
    if (!Admits(path) || m_attributes.paramPaths.empty())
        return;
    std::string fullPath;
    // A walked file lies below a known root and is simply joined to it, while a path from the
    // collection has to be resolved against the roots.
    if (root != nullptr)
    {
        fullPath = JoinRelative(root, path);
    }
    else
    {
        Core::CCharString resolved(path.c_str());
        m_roots.ResolvePathAgainstRoots(resolved, true, -1);
        fullPath = resolved.GetCString();
    }
    const int variables = m_working.GetVariableCount();
    // These are the bounds that DeSerialize enforces, so an analysis made here does not exceed
    // what a read accepts. With 128 variables, 8192 presets fit; one more would make 1048704
    // values, above the limit of 1048576.
    if (m_working.GetPresetCount() >= CPCADataPropertyValue::kMaxPresets ||
        static_cast<std::int64_t>(m_working.GetPresetCount() + 1) * variables >
            CPCADataPropertyValue::kMaxValues)
        return;
    std::vector<double> values;
    if (!ReadValues(fullPath, values) || static_cast<int>(values.size()) != variables ||
        !m_working.AddPreset(values))
        return;
    // Reached only after AddPreset has taken the row, which keeps the names and paths in step with
    // the rows of the model.
    m_names.push_back(PresetName(path));
    m_paths.push_back(path);
    if (m_currentFileString != nullptr)
        m_fullPaths.push_back(fullPath);
}

bool CPCAnalyzeAction::ReadValues(const std::string& fullPath, std::vector<double>& values) const
{
    std::vector<char> bytes;
    // The permission is checked before the file is opened, and the read is limited to
    // kMaxPresetFileSize. A file that fails either is skipped without ending the run.
    if (!m_allowedFolders.MayRead(fullPath.c_str()) ||
        System::ReadBoundedFile(fullPath.c_str(), static_cast<std::size_t>(kMaxPresetFileSize), bytes) !=
            System::EFileRead::kRead)
        return false;
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS ||
        document.RootElement() == nullptr)
        return false;
    const std::vector<std::string> tokens = SplitList(m_attributes.paramPaths.c_str());
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        // An empty path fails the whole preset rather than being skipped, since skipping it would
        // shift the later values to the wrong variables.
        if (tokens[i].empty())
            return false;
        const std::vector<std::string> segments = [&]
        {
            // Splits at each slash: "a/b/gain" gives a, b and gain. The last part names an
            // attribute and those before it nested child elements, starting below the root
            // element, whose own name is not part of the path. A plain "gain" is read from the
            // root element itself.
            std::vector<std::string> parts;
            std::size_t start = 0;
            for (std::size_t slash; (slash = tokens[i].find('/', start)) != std::string::npos;
                 start = slash + 1)
                parts.push_back(tokens[i].substr(start, slash - start));
            parts.push_back(tokens[i].substr(start));
            return parts;
        }();
        const tinyxml2::XMLElement* element = document.RootElement();
        // Takes the first child of each name, and stops with null as soon as one is missing.
        for (std::size_t s = 0; element != nullptr && s + 1 < segments.size(); ++s)
            element = element->FirstChildElement(segments[s].c_str());
        const DataModel::IConstCaptureParam* param = i < m_params.size() ? m_params[i] : nullptr;
        const char* text = element != nullptr ? element->Attribute(segments.back().c_str()) : nullptr;
        // A missing element or attribute takes the parameter's default, or 0 when there is no
        // parameter, so the row keeps its length.
        double value = 0.0;
        if (text != nullptr)
            CoreUtilities::ParseDouble(text, value);
        else if (param != nullptr)
            value = param->GetInfo().GetDefaultValue();
        // Read values and defaults alike are converted to positions when there is a parameter;
        // without one the number is used as it stands.
        values.push_back(param != nullptr ? ToPosition(*param, value) : value);
    }
    return true;
}

void CPCAnalyzeAction::PublishAccuracy()
{
    if (m_accuracyParam == nullptr)
        return;
    // The 2 stands for the two components that span the published map.
    const double accuracy = m_working.GetModel().GetExplainedVariance(2);
    SetInCapture(*m_accuracyParam, FromPosition(*m_accuracyParam, accuracy));
}

void CPCAnalyzeAction::PublishResults()
{
    if (m_resultsString == nullptr && m_resultsCollection == nullptr)
        return;
    const Eigen::MatrixXd map = m_working.GetModel().GetNormalizedProjections();
    const bool planar = map.cols() >= 2;
    // With fewer than two components there is no plane to show, so the row count becomes 0: the
    // string is emptied and the collection is set to no items.
    const auto rows = static_cast<int>(planar ? map.rows() : 0);
    if (m_resultsString != nullptr)
    {
        std::string text;
        text.reserve(static_cast<std::size_t>(rows) * 50);
        for (int i = 0; i < rows; ++i)
        {
            if (i < static_cast<int>(m_names.size()))
                text += m_names[i];
            // Each line reads name;x;y. The last column gives x and the one before it y: with 5
            // columns, x is column 4 and y column 3. The collection below must use the same two.
            text += ";" + FormatMapCoordinate(map(i, map.cols() - 1)) + ";" +
                    FormatMapCoordinate(map(i, map.cols() - 2)) + "\n";
        }
        SetInCapture(*m_resultsString, text.c_str());
    }
    if (m_resultsCollection != nullptr)
    {
        m_resultsCollection->SetCount(rows);
        // The count is read again because the loop must stay within what the collection holds
        // after SetCount.
        for (int i = 0; i < rows && i < m_resultsCollection->GetCount(); ++i)
        {
            if (auto* name = FindItemMember<DataModel::ICaptureString>(*m_resultsCollection, i, "name"))
                SetInCapture(*name, i < static_cast<int>(m_names.size()) ? m_names[i].c_str() : "");
            if (auto* x = FindItemMember<DataModel::ICaptureParam>(*m_resultsCollection, i, "x"))
                SetInCapture(*x, map(i, map.cols() - 1));
            if (auto* y = FindItemMember<DataModel::ICaptureParam>(*m_resultsCollection, i, "y"))
                SetInCapture(*y, map(i, map.cols() - 2));
        }
    }
}

void CPCAnalyzeAction::RewriteFilesCollection()
{
    // The accepted paths are a subset of the collection's entries in the same order, so equal
    // counts mean that none was dropped and the entries can stay. If one of 5 files could not be
    // read, the 4 remaining paths are written back.
    if (m_filesCollection == nullptr || m_filesCollection->GetCount() == static_cast<int>(m_paths.size()))
        return;
    m_filesCollection->SetCount(static_cast<int>(m_paths.size()));
    for (int i = 0; i < static_cast<int>(m_paths.size()) && i < m_filesCollection->GetCount(); ++i)
    {
        if (auto* path = FindItemMember<DataModel::ICaptureString>(*m_filesCollection, i, "path"))
            SetInCapture(*path, m_paths[i].c_str());
    }
}

ICustomAction* CPCAnalyzeActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    const auto text = [&](const char* name) { return AttributeText(attributes, name); };
    // The texts fill the members by position, so their order must follow the declaration of
    // CAttributes. As they are all texts, a swapped pair would still compile.
    auto* action = new CPCAnalyzeAction(CPCAnalyzeAction::CAttributes{
        text("property_id"), text("param_ids"), text("param_paths"), text("root_path"), text("wildcards"),
        text("wildcards_string_id"), text("io_files_collection_id"), text("results_string_id"),
        text("results_collection_id"), text("accuracy_param_id"), text("current_file_path_string_id")});
    // Set before the action is handed out, because Connect passes this log to its lookups.
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::AppEngine::ModelActions
