/*
 * Gives scripts the types "file" and "filesystem", built on the AngelScript add-ons for files and
 * file systems. Operations that name a path, and the directory listings, go through wrappers that
 * first ask the allowed folders of the engine whose script is running, and call the add-on only
 * when these agree. A refusal reaches the script as an ordinary failure value, an empty list or an
 * exception. Folders are checked when a file is opened; reading and writing it afterwards asks for
 * no path again. String reads are also bounded by the limits on script memory.
 */
#include "scripting/engine/FileScriptAPI.h"

#include "scripting/addons/ScriptStringAPI.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/guards/CRunBudget.h"
#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"
#include "system/Folders.h"
#include "system/ReadBoundedFile.h"

#include <scriptfile.h>
#include <scriptfilesystem.h>

#include <algorithm>
#include <string>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The folders belong to the wrapper of the active context's engine, so the same path can be
// readable in one engine and not in another. Without a wrapper to ask, the answer is no.
bool MayRead(const std::string& path)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    return use.Wrapper() != nullptr && use.Wrapper()->GetAllowedFolders().MayRead(path.c_str());
}

// Decides as MayRead does, but by the folders open for writing; having one right does not imply
// the other here.
bool MayWrite(const std::string& path)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    return use.Wrapper() != nullptr && use.Wrapper()->GetAllowedFolders().MayWrite(path.c_str());
}

// The add-on's object starts with one reference, which passes to the script's handle; the release
// behaviour registered below gives it back.
CScriptFile* FileFactory()
{
    return new CScriptFile();
}

// Takes exactly the modes "r", "w" and "a". Another one, such as "r+", is not admitted and yields
// -1 whatever the folders allow.
int FileOpen(const std::string& path, const std::string& mode, CScriptFile& file)
{
    const bool admitted = mode == "r" ? MayRead(path) : ((mode == "w" || mode == "a") && MayWrite(path));
    // The add-on opens the path itself and would wait on a named pipe; a file
    // to write may also be one still to be made.
    const bool regular =
        System::IsRegularFile(path.c_str()) || (mode != "r" && !System::FileExists(path.c_str()));
    // For example, "w" on an existing directory fails because it is no regular file, "w" on a new
    // name passes, and "r" on a missing name fails before the add-on is called.
    return admitted && regular ? file.Open(path, mode) : -1;
}

std::string FileReadString(asUINT length, CScriptFile& file)
{
    // The length comes from the script and can be close to 4 GB, so it is admitted before the
    // add-on makes a buffer of that size. A refusal gives an empty string and leaves the position
    // where it was.
    return AdmitStringBytes(length, length) ? file.ReadString(length) : std::string();
}

// The next line with its new-line character, read in blocks; a line longer
// than kReadLineBytes raises an exception and leaves the position after it.
std::string FileReadLine(CScriptFile& file)
{
    constexpr asUINT kBlock = 4096;
    std::string line;
    // No script line runs during this loop, so the run's end has to be asked for here. The part
    // read so far is then what goes on to the last check.
    while (!file.IsEOF() && !CRunBudget::ActiveRunMustEnd())
    {
        const int at = file.GetPos();
        std::string block = file.ReadString(kBlock);
        // The end-of-file mark is set only by a read that meets the end, and a failed read may
        // never set it; without this break such a file would loop forever.
        if (block.empty())
        {
            break;
        }
        const std::size_t newline = block.find('\n');
        if (newline != std::string::npos)
        {
            block.resize(newline + 1);
            // Gives back what was read beyond the line. With the block starting at 100 and the
            // new-line at index 9, the block shrinks to 10 bytes and the position becomes 110.
            // Seeking also clears the end-of-file mark, so the lines left in a short file are
            // still read by later calls.
            file.SetPos(at + int(block.size()));
        }
        // Tested before appending, so the line never holds more than kReadLineBytes; a line of
        // exactly that length still passes.
        if (line.size() + block.size() > kReadLineBytes)
        {
            asGetActiveContext()->SetException("Line too long");
            return {};
        }
        line += block;
        if (newline != std::string::npos)
        {
            break;
        }
    }
    // A last line without a new-line character is returned as it is. At the end of the file the
    // result is empty, while an empty line in the file gives one new-line character.
    return AdmitStringBytes(line.size(), line.size()) ? line : std::string();
}

CScriptFileSystem* FileSystemFactory()
{
    return new CScriptFileSystem();
}

// A path of the file system object as the add-on resolves it: relative
// paths start at its current path.
std::string Full(const CScriptFileSystem& system, const std::string& path)
{
    // With the current path "/data", "sub/a" becomes "/data/sub/a" and "/tmp/x" stays as it is.
    // The result serves the folder check only: the add-on is given the script's own path, so both
    // must resolve it alike or the check would cover another file.
    if (!path.empty() && path[0] == '/')
    {
        return path;
    }
    std::string current = system.GetCurrentPath();
    if (!current.empty() && current.back() != '/')
    {
        current += '/';
    }
    return current + path;
}

// Moving the current path needs the right to read the new one. It grants nothing further, as later
// relative paths are made full and checked again.
bool FileSystemChangeCurrentPath(const std::string& path, CScriptFileSystem& system)
{
    return MayRead(Full(system, path)) && system.ChangeCurrentPath(path);
}

// A refused path answers false, just like one that is no directory, so the script cannot tell the
// two apart.
bool FileSystemIsDir(const std::string& path, const CScriptFileSystem& system)
{
    return MayRead(Full(system, path)) && system.IsDir(path);
}

bool FileSystemIsLink(const std::string& path, const CScriptFileSystem& system)
{
    return MayRead(Full(system, path)) && system.IsLink(path);
}

asINT64 FileSystemGetSize(const std::string& path, const CScriptFileSystem& system)
{
    // -1 cannot be mistaken for a size; an empty file gives 0.
    return MayRead(Full(system, path)) ? system.GetSize(path) : -1;
}

// Gives a refused listing a real array, so that a script can ask for its length without meeting a
// null handle. The array type must already be registered with the engine; the new array's
// reference passes to the caller.
CScriptArray* EmptyStringArray()
{
    asIScriptContext* context = asGetActiveContext();
    return context != nullptr ? CScriptArray::Create(context->GetEngine()->GetTypeInfoByDecl("array<string>"))
                              : nullptr;
}

// The add-on grows its listing one name at a time and writes each name into
// the last element, also when the growth was refused.
CScriptArray* FileSystemGetFiles(const CScriptFileSystem& system)
{
    // Has to live until the add-on returns, since the grant covers the array's growth during the
    // whole listing.
    const CGrantedArrayBlocks granted;
    return MayRead(system.GetCurrentPath()) ? system.GetFiles() : EmptyStringArray();
}

CScriptArray* FileSystemGetDirs(const CScriptFileSystem& system)
{
    const CGrantedArrayBlocks granted;
    return MayRead(system.GetCurrentPath()) ? system.GetDirs() : EmptyStringArray();
}

// The right is asked for the directory to be made, not for its parent.
int FileSystemMakeDir(const std::string& path, CScriptFileSystem& system)
{
    return MayWrite(Full(system, path)) ? system.MakeDir(path) : -1;
}

int FileSystemRemoveDir(const std::string& path, CScriptFileSystem& system)
{
    return MayWrite(Full(system, path)) ? system.RemoveDir(path) : -1;
}

int FileSystemDeleteFile(const std::string& path, CScriptFileSystem& system)
{
    return MayWrite(Full(system, path)) ? system.DeleteFile(path) : -1;
}

// The source is only read and the target only written, so each needs just its own right. If either
// is refused, nothing is copied.
int FileSystemCopyFile(const std::string& source, const std::string& target, CScriptFileSystem& system)
{
    return MayRead(Full(system, source)) && MayWrite(Full(system, target)) ? system.CopyFile(source, target)
                                                                           : -1;
}

// Moving takes the source away from its place, so unlike a copy it needs the right to write at
// both ends.
int FileSystemMove(const std::string& source, const std::string& target, CScriptFileSystem& system)
{
    return MayWrite(Full(system, source)) && MayWrite(Full(system, target)) ? system.Move(source, target)
                                                                            : -1;
}

CDateTime FileSystemCreateTime(const std::string& path, const CScriptFileSystem& system)
{
    if (!MayRead(Full(system, path)))
    {
        // A date has no value that could stand for failure, so the refusal is raised as an
        // exception. The date returned next only satisfies the signature, because the exception
        // ends the script's call.
        asGetActiveContext()->SetException("Failed to get file creation date/time");
        return CDateTime();
    }
    return system.GetCreateDateTime(path);
}

CDateTime FileSystemModifyTime(const std::string& path, const CScriptFileSystem& system)
{
    if (!MayRead(Full(system, path)))
    {
        asGetActiveContext()->SetException("Failed to get file modification date/time");
        return CDateTime();
    }
    return system.GetModifyDateTime(path);
}
} // namespace

// Expects the string, array and datetime types to be registered before, as the declarations below
// name them. Registration goes on after a failure, and the lowest code is returned.
int RegisterFileScriptAPI(asIScriptEngine& engine)
{
    int result = engine.RegisterObjectType("file", 0, asOBJ_REF);
    result = std::min(result, RegisterBehaviour(engine, "file", asBEHAVE_FACTORY,
                                                {"file @f()", ORVIK_SCRIPT_FUNCTION(FileFactory)}));
    result = std::min(result, RegisterBehaviour(engine, "file", asBEHAVE_ADDREF,
                                                {"void f()", ORVIK_SCRIPT_METHOD(CScriptFile, AddRef)}));
    result = std::min(result, RegisterBehaviour(engine, "file", asBEHAVE_RELEASE,
                                                {"void f()", ORVIK_SCRIPT_METHOD(CScriptFile, Release)}));
    // Functions bound with ORVIK_SCRIPT_OBJ_LAST receive the object as their last parameter, which
    // is why the wrappers above take it there. The methods bound straight to the add-on work on
    // the file already open and take no path.
    result = std::min(
        result, RegisterMethods(
                    engine, "file",
                    {
                        {"int open(const string &in, const string &in)", ORVIK_SCRIPT_OBJ_LAST(FileOpen)},
                        {"int close()", ORVIK_SCRIPT_METHOD(CScriptFile, Close)},
                        {"int getSize() const", ORVIK_SCRIPT_METHOD(CScriptFile, GetSize)},
                        {"bool isEndOfFile() const", ORVIK_SCRIPT_METHOD(CScriptFile, IsEOF)},
                        {"string readString(uint)", ORVIK_SCRIPT_OBJ_LAST(FileReadString)},
                        {"string readLine()", ORVIK_SCRIPT_OBJ_LAST(FileReadLine)},
                        {"int64 readInt(uint)", ORVIK_SCRIPT_METHOD(CScriptFile, ReadInt)},
                        {"uint64 readUInt(uint)", ORVIK_SCRIPT_METHOD(CScriptFile, ReadUInt)},
                        {"float readFloat()", ORVIK_SCRIPT_METHOD(CScriptFile, ReadFloat)},
                        {"double readDouble()", ORVIK_SCRIPT_METHOD(CScriptFile, ReadDouble)},
                        {"int writeString(const string &in)", ORVIK_SCRIPT_METHOD(CScriptFile, WriteString)},
                        {"int writeInt(int64, uint)", ORVIK_SCRIPT_METHOD(CScriptFile, WriteInt)},
                        {"int writeUInt(uint64, uint)", ORVIK_SCRIPT_METHOD(CScriptFile, WriteUInt)},
                        {"int writeFloat(float)", ORVIK_SCRIPT_METHOD(CScriptFile, WriteFloat)},
                        {"int writeDouble(double)", ORVIK_SCRIPT_METHOD(CScriptFile, WriteDouble)},
                        {"int getPos() const", ORVIK_SCRIPT_METHOD(CScriptFile, GetPos)},
                        {"int setPos(int)", ORVIK_SCRIPT_METHOD(CScriptFile, SetPos)},
                        {"int movePos(int)", ORVIK_SCRIPT_METHOD(CScriptFile, MovePos)},
                    }));
    // Scripts read and write this member of the object directly, by its offset; it sets the byte
    // order for the binary numbers.
    result = std::min(result, engine.RegisterObjectProperty("file", "bool mostSignificantByteFirst",
                                                            asOFFSET(CScriptFile, mostSignificantByteFirst)));

    result = std::min(result, engine.RegisterObjectType("filesystem", 0, asOBJ_REF));
    result =
        std::min(result, RegisterBehaviour(engine, "filesystem", asBEHAVE_FACTORY,
                                           {"filesystem @f()", ORVIK_SCRIPT_FUNCTION(FileSystemFactory)}));
    result =
        std::min(result, RegisterBehaviour(engine, "filesystem", asBEHAVE_ADDREF,
                                           {"void f()", ORVIK_SCRIPT_METHOD(CScriptFileSystem, AddRef)}));
    result =
        std::min(result, RegisterBehaviour(engine, "filesystem", asBEHAVE_RELEASE,
                                           {"void f()", ORVIK_SCRIPT_METHOD(CScriptFileSystem, Release)}));
    // Only getCurrentPath goes straight to the add-on here, since it touches no file. A new method
    // that takes a path needs a wrapper with a folder check, or it would reach outside the allowed
    // folders.
    result = std::min(
        result,
        RegisterMethods(
            engine, "filesystem",
            {
                {"bool changeCurrentPath(const string &in)",
                 ORVIK_SCRIPT_OBJ_LAST(FileSystemChangeCurrentPath)},
                {"string getCurrentPath() const", ORVIK_SCRIPT_METHOD(CScriptFileSystem, GetCurrentPath)},
                {"array<string> @getDirs() const", ORVIK_SCRIPT_OBJ_LAST(FileSystemGetDirs)},
                {"array<string> @getFiles() const", ORVIK_SCRIPT_OBJ_LAST(FileSystemGetFiles)},
                {"bool isDir(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(FileSystemIsDir)},
                {"bool isLink(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(FileSystemIsLink)},
                {"int64 getSize(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(FileSystemGetSize)},
                {"int makeDir(const string &in)", ORVIK_SCRIPT_OBJ_LAST(FileSystemMakeDir)},
                {"int removeDir(const string &in)", ORVIK_SCRIPT_OBJ_LAST(FileSystemRemoveDir)},
                {"int deleteFile(const string &in)", ORVIK_SCRIPT_OBJ_LAST(FileSystemDeleteFile)},
                {"int copyFile(const string &in, const string &in)",
                 ORVIK_SCRIPT_OBJ_LAST(FileSystemCopyFile)},
                {"int move(const string &in, const string &in)", ORVIK_SCRIPT_OBJ_LAST(FileSystemMove)},
                {"datetime getCreateDateTime(const string &in) const",
                 ORVIK_SCRIPT_OBJ_LAST(FileSystemCreateTime)},
                {"datetime getModifyDateTime(const string &in) const",
                 ORVIK_SCRIPT_OBJ_LAST(FileSystemModifyTime)},
            }));
    // Registering a type may return a positive id, which must not look like an error to the
    // caller: codes of 7, 0 and 0 give 0, while 7, -10 and 0 give -10.
    return std::min(result, 0);
}
} // namespace Orvik::AngelScriptEngine
