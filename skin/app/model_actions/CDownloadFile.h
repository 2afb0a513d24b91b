#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine::ModelActions
{
// The file into which a download writes its body. Targets lie in the
// download folder ("Downloads" in the first writable folder): a relative
// path is taken inside it, an absolute one must lie inside it, and no
// symbolic link is followed on the way. The bytes go to a temporary file
// created exclusively beside the target; Commit renames it over the target,
// and anything else removes it.
class CDownloadFile
{
public:
    static constexpr std::uint64_t kMaxSize = std::uint64_t{2} * 1024 * 1024 * 1024;

    CDownloadFile() = default;
    CDownloadFile(const CDownloadFile&) = delete;
    CDownloadFile& operator=(const CDownloadFile&) = delete;
    ~CDownloadFile() { Discard(); }

    // The target for the path, "" when it does not lie in the download
    // folder of the folders; creates the download folder when it is missing
    // and the folders let it be written.
    static std::string ResolveTarget(const System::CAllowedFolders& folders, const std::string& path);

    // Creates the temporary file for the target; false when it cannot.
    bool Open(const std::string& target);
    bool IsOpen() const { return m_descriptor >= 0; }
    std::uint64_t GetWrittenSize() const { return m_written; }
    // False, and the file no longer written, on a write error or beyond
    // kMaxSize.
    bool Write(const char* data, std::size_t size);
    // Puts the written file in the target's place; false when it cannot.
    bool Commit();
    // Removes the temporary file.
    void Discard();

private:
    std::string m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    std::uint64_t m_written = 0;
};
} // namespace Orvik::AppEngine::ModelActions
