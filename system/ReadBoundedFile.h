#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whole reads of files that outside data names (skins, presets, scripts,
// images). Only regular files are read: a file is opened without blocking, so
// that a named pipe or a device never stalls the caller, and its size is taken
// from the open descriptor, so that a file over the caller's limit is refused
// before a byte of it is read.
namespace Orvik::System
{
// How a bounded read ended.
enum class EFileRead
{
    kRead,
    kCannotOpen,
    kNotRegularFile,
    kTooLarge,
    kChangedWhileRead,
    kReadFailed,
};

// The reason in words: "cannot be opened", "not a regular file", "larger than
// <maxSize> bytes", "changed size while read", "cannot be read"; "" for kRead.
std::string DescribeFileRead(EFileRead result, std::size_t maxSize);

// Which file a path names: its device and inode.
struct CFileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const CFileIdentity&) const = default;
};

// The identity of the file the path names now (symbolic links followed);
// false when there is none.
bool GetFileIdentity(const char* path, CFileIdentity& identity);

// A file (UTF-8 path) opened for one bounded whole read, for callers that
// weigh its size before reading it.
class CBoundedFile
{
public:
    explicit CBoundedFile(const char* path);
    ~CBoundedFile();
    CBoundedFile(const CBoundedFile&) = delete;
    CBoundedFile& operator=(const CBoundedFile&) = delete;

    // kRead when the file is open and regular, else kCannotOpen or
    // kNotRegularFile.
    EFileRead GetState() const { return m_state; }
    // The size the file had when it was opened; 0 unless it is open.
    std::size_t GetSize() const { return m_size; }
    // The file that was opened; zeros unless it is open.
    const CFileIdentity& GetIdentity() const { return m_identity; }
    // Reads the whole file into bytes, once. A file larger than maxSize is not
    // read; one that is shorter or longer than its size when read is refused.
    // bytes is empty unless the answer is kRead.
    EFileRead Read(std::size_t maxSize, std::vector<char>& bytes);

private:
    int m_descriptor = -1;
    EFileRead m_state = EFileRead::kCannotOpen;
    std::size_t m_size = 0;
    CFileIdentity m_identity;
};

// Opens the file and reads it whole, as CBoundedFile does.
EFileRead ReadBoundedFile(const char* path, std::size_t maxSize, std::vector<char>& bytes);

// Whether the path names a regular file (symbolic links followed), asked
// without opening it: the check for callers that hand the path to a library
// that opens it itself. False for null.
bool IsRegularFile(const char* path);
} // namespace Orvik::System
