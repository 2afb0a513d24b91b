#pragma once

#include <chrono>
#include <cstddef>

namespace Orvik::AngelScriptEngine
{
// The bounds every script runs within. Skins are outside data: a script that
// passes one is stopped with an error and the engine stays usable.
struct SScriptLimits
{
    // Wall time of one outermost run on the owner's thread.
    std::chrono::milliseconds runTime{2000};
    // Script functions on one context's call stack.
    unsigned callDepth = 1000;
    // Bytes the script library holds at once for one engine.
    std::size_t heapBytes = std::size_t(512) << 20;
    // Bytes of one string.
    std::size_t stringLength = std::size_t(16) << 20;
    // String bytes made during one outermost run on the owner's thread
    // (script threads have no such bound, as they have no time limit).
    std::size_t stringBytesPerRun = std::size_t(512) << 20;
    // Bytes of one script file or included file.
    std::size_t scriptFileBytes = std::size_t(4) << 20;
    // Brackets inside one another, unary operators in a row, or assignments
    // and conditions in one statement, in any text given to the compiler
    // (sections, files, exec, eval, compile).
    unsigned nestingDepth = 256;
    // Templates inside templates, in the same texts.
    unsigned templateDepth = 16;
    // Includes inside includes.
    unsigned includeDepth = 16;
    // Distinct files included into one module, and their bytes together.
    unsigned includedFiles = 256;
    std::size_t includedBytes = std::size_t(16) << 20;
};

// The limits in force: the defaults above unless a test lowered them.
const SScriptLimits& GetScriptLimits();

// For tests only: replaces the limits (call it while no script runs).
void SetScriptLimitsForTests(const SScriptLimits& limits);
} // namespace Orvik::AngelScriptEngine

// The bounds of script threads, output, line reads and bitmaps.
namespace Orvik::AngelScriptEngine
{
// Script threads running at once in one engine.
constexpr std::size_t kThreadsPerEngine = 16;
// Messages waiting in one queue of a script thread, and their bytes.
constexpr std::size_t kThreadQueueMessages = 1024;
constexpr std::size_t kThreadQueueBytes = std::size_t(16) << 20;
// How long a Reset waits for its script threads to stop before it leaves
// those still running to end on their own.
constexpr std::chrono::milliseconds kThreadStopWait{1000};
// Bytes of one line that file.readLine returns.
constexpr std::size_t kReadLineBytes = std::size_t(1) << 20;
// Bytes print passes on in one run; one "output truncated" line follows.
constexpr std::size_t kPrintBytesPerRun = std::size_t(1) << 20;
// Pixels of the live bitmaps of one engine.
constexpr std::size_t kBitmapPixelsPerEngine = std::size_t(128) << 20;
// Widths and precisions formatInt, formatUInt and formatFloat accept.
constexpr unsigned kFormatWidth = 1024;
} // namespace Orvik::AngelScriptEngine

// The size of one compile: a module's sections and files together, or one
// text given to exec, eval, compile or compileEval. The library's compile
// time grows with the square of an expression's terms, of a function's
// branches and of a module's declarations, and so does the time to unload a
// module; these keep the largest accepted compile near a second. Each text
// is bounded like a script file (scriptFileBytes).
namespace Orvik::AngelScriptEngine
{
constexpr std::size_t kCompileBytes = std::size_t(16) << 20;
constexpr std::size_t kCompileTokens = 80000;
// Tokens one distinct template instance (array<T> for one type T) costs: the
// library's time to make one grows with the types it holds, so that
// instances in the thousands take seconds; at this charge one compile makes
// at most 2,000.
constexpr std::size_t kTemplateInstanceTokens = 40;
// Operands joined by operators in one statement.
constexpr std::size_t kExpressionTerms = 256;
// Variables, functions, methods, classes and enum values outside functions.
constexpr std::size_t kModuleDeclarations = 4000;
// The library's time grows with the square of a function's locals and case
// labels (its nested blocks and anonymous functions count in it), and of the
// members a class inherits; it compiles a default argument again at every
// call that uses it and lists every overload in the error of a call that
// matches none.
constexpr std::size_t kFunctionLocals = 2000;
constexpr std::size_t kFunctionCases = 2000;
// Operands joined by operators in one default argument.
constexpr std::size_t kDefaultArgumentTerms = 16;
// Functions of one name in one namespace or class.
constexpr std::size_t kOverloads = 64;
// Classes derived one from another.
constexpr std::size_t kInheritanceDepth = 64;
// Messages one compile logs; one line then says that the rest are dropped.
constexpr std::size_t kCompileMessages = 100;
} // namespace Orvik::AngelScriptEngine

// The bounds that keep hostile scripts away from the script library's own
// limits and faults. The library and its add-ons, as linked, have these:
// - the compiler recurses without a bound per bracket, unary operator,
//   assignment or condition and nested statement: nestingDepth,
//   templateDepth and kStatementNesting refuse such text before it compiles;
// - the array add-on computes lengths and ranges in 32 bits, partly signed:
//   kArrayElements and checks in 64 bits before each call keep them exact;
// - the library's reference counts, the add-ons' containers and their
//   values are not safe for two threads at once: script threads take turns
//   with the owner's runs under one execution lock per engine (CEngineLock);
// - the add-ons' containers keep iterators and element addresses across
//   destructors, copies and comparisons, which may run script code: such an
//   operation holds its container and marks it in use, every operation
//   checks the mark (CContainerUse), and a dictionary releases the values it
//   removes only after its map is consistent;
// - the engine runs with unsafe references: a function may hold a reference
//   into an array's buffer, an object or a dictionary's entry that it then
//   frees, and write through it. Such memory goes to the engine's quarantine
//   (CScriptQuarantine) instead of the allocator until no run of the engine
//   can reach it (CEngineLock: by its allocation epoch, memory allocated
//   after every context inside entered its innermost frame or blocked is
//   let go), within kQuarantineBytes (a larger block is kept
//   alone); what is destroyed there is left empty (a string, a dictionary
//   value, an array's handles as null), writes of strings and dictionary
//   values into it are dropped, and a call of an array, a dictionary or a
//   script object there finds it dead (its count 0, its type cleared) and
//   raises "Dead object access";
// - the call stack and a run's time: callDepth and runTime;
// - every reference count the library keeps (of a type, a script object, a
//   function) asserts below 1,000,000 (as_atomic.cpp) and the assertion ends
//   the process: kScriptReferences bounds what may reach one count.
namespace Orvik::AngelScriptEngine
{
// Elements of one array: the library's array add-on computes lengths in
// signed 32 bits, so longer arrays are refused before they reach it.
constexpr unsigned kArrayElements = 0x7FFFFFFF;
// Statements nested as bodies (if, else, while, for, do; an else-if chain
// nests once per else, whether its bodies are blocks or not), in any text
// given to the compiler. The compiler recurses a few frames per level: this
// many levels compile within a 2 MiB stack even under ASan (measured), a
// quarter of the 8 MiB stack of the host's GUI thread, the only thread that
// compiles (script threads may not).
constexpr unsigned kStatementNesting = 2000;
// References one engine's scripts hold at once, counted in its heap: each
// live script object (one more per member that holds a handle, an object,
// a function handle, a "ref" or a "dictionaryValue"), each live array, each
// slot of an array whose elements hold references (counted by capacity),
// each dictionary entry, and one per byte of the text of the code compiled
// by exec, eval, compile and compileEval while it lives, at most
// kCompileTokens a compile (compiled code holds one reference per name of a
// type or function it uses). A type's count
// grows with its live objects and arrays and the code that names it, an
// object's or a function's with the handles to it (delegates included);
// every one of those lies in something counted here or in what is bounded
// below. Arrays, dictionaries, the objects they make and compiled code are
// refused beforehand with the exception "Out of memory"; a script object
// made by the script's own code is counted as the library allocates it, and
// once past the bound it stops the run ("Out of memory" as the run's error:
// the library takes no exception there). Half the library's limit, so that
// what is not counted fits in the other half: the handles in local
// variables and temporaries on the stacks of running functions (kStackBytes
// per context: the owner's, kThreadsPerEngine threads', one the library asks
// for outside a run, together about 300,000), in global variables
// (kModuleDeclarations), in script threads' queues (kThreadQueueMessages
// each) and the references of the module's own code (kCompileTokens).
// Not counted and not bounded together: the functions the host compiles
// for a skin's script commands (each within kCompileTokens; their number
// grows with the skin's text).
constexpr std::size_t kScriptReferences = 500000;
// Bytes of the script stack of one context (the owner's, a script thread's,
// one the library asks for to run destructors outside a run), as the
// library bounds it: it stops growth only once past this, so a stack holds
// up to twice as many bytes (measured), at most 16,384 handles. A
// thousand calls deep, 64 bytes a call or more.
constexpr std::size_t kStackBytes = std::size_t(64) << 10;
// Steps of the collector that one collection takes at most (a step looks
// at one object; see CollectInSteps): a collection takes a few per object
// the collector holds, whatever links its garbage. An engine that still
// holds objects after the collection of its unload is left unreleased; at
// the heap cap a request is refused after one collection.
constexpr std::size_t kCollectionSteps = 4 * kScriptReferences;
// Bytes one engine keeps in its quarantine, outside its heap's charge; past
// them the oldest memory kept is freed, reachable or not.
constexpr std::size_t kQuarantineBytes = std::size_t(64) << 20;
} // namespace Orvik::AngelScriptEngine
