/*
 * Provides both ends of a drag for tests: a target that logs what reaches it, a source that moves
 * the drag along by running scripted steps, and helpers that pass raw bytes through a data object.
 * Both ends append to a log the test owns, so giving them one vector records their events in a
 * single order.
 */
#pragma once

#include "windowing/dnd/IDataObject.h"
#include "windowing/dnd/IDropSource.h"
#include "windowing/dnd/IDropTarget.h"
#include "windowing/dnd/Ole.h"
#include "system/platform/clipboard/FormatConversions.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <functional>
#include <string>
#include <vector>

namespace wl::testing
{
// Test doubles live on the stack: their counts are checked, never deleted.
class StackObject
{
public:
    // Starts at one for the test's own reference, so balanced AddRef and Release calls bring it
    // back to 1.
    ULONG references = 1;
};

// Logs every call as "Name(x,y)"; answers the effect it is given.
class RecordingTarget : public IDropTarget, public StackObject
{
public:
    RecordingTarget(std::vector<std::string>& log, DWORD answer) : m_log(log), m_answer(answer) {}
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT DragEnter(IDataObject*, DWORD keys, POINT point, DWORD* effect) override
    {
        Record("DragEnter", keys, point);
        *effect &= m_answer;
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINT point, DWORD* effect) override
    {
        Record("DragOver", keys, point);
        *effect &= m_answer;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        m_log.push_back("DragLeave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD keys, POINT point, DWORD* effect) override
    {
        Record("Drop", keys, point);
        *effect &= m_answer;
        if (onDrop)
        {
            onDrop(data);
        }
        return S_OK;
    }

    // Runs inside Drop after the call is logged and the effect narrowed; an empty function is
    // skipped.
    std::function<void(IDataObject*)> onDrop;

private:
    void Record(const char* what, DWORD keys, POINT point)
    {
        // Bit 1 of the keys is the left button: Drop at (5,7) with it held logs "Drop(5,7,L)".
        m_log.push_back(std::string(what) + "(" + std::to_string(point.x) + "," + std::to_string(point.y) +
                        ((keys & 1) != 0 ? ",L" : "") + ")");
    }

    std::vector<std::string>& m_log;
    // A mask, so the target can only remove offered effects: 3 offered with answer 1 leaves 1, 2
    // offered leaves 0.
    DWORD m_answer;
};

// Goes on while the left button is down, drops when it is released, cancels
// on Escape; runs the next step of its script on each question, as a user
// moving on would.
class ScriptedSource : public IDropSource, public StackObject
{
public:
    ScriptedSource(std::vector<std::string>& log, std::vector<std::function<void()>> script)
        : m_log(log), m_script(std::move(script))
    {
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        // Tested before the button, so Escape cancels even when the button is up as well.
        if (escape != 0)
        {
            m_log.push_back("Escape");
            return DRAGDROP_S_CANCEL;
        }
        if ((keys & 1) == 0)
        {
            return DRAGDROP_S_DROP;
        }
        if (m_next < m_script.size())
        {
            // The index advances before the step runs, so a step that leads back here gets the
            // next one.
            m_script[m_next++]();
        }
        return S_OK;
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    std::vector<std::string>& m_log;
    std::vector<std::function<void()>> m_script;
    std::size_t m_next = 0;
};

inline FORMATETC Format(UINT number)
{
    FORMATETC format;
    format.cfFormat = number;
    return format;
}

inline bool Put(IDataObject* data, UINT format, const Bytes& bytes)
{
    const FORMATETC wanted = Format(format);
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    // The block passes to the data object through the final 1 in SetData, so it is not freed here
    // after success.
    medium.hGlobal = GlobalFromBytes(bytes.data(), bytes.size());
    return data->SetData(&wanted, &medium, 1) == S_OK;
}

// The bytes of a format, or nothing with the failure.
inline HRESULT Get(IDataObject* data, UINT format, Bytes& bytes)
{
    const FORMATETC wanted = Format(format);
    STGMEDIUM medium;
    const HRESULT result = data->GetData(&wanted, &medium);
    if (result == S_OK)
    {
        const auto* begin = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
        // Copies the block's whole size, which must happen before the unlock and release; on
        // failure the caller's bytes stay untouched.
        bytes.assign(begin, begin + GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
    }
    return result;
}
} // namespace wl::testing
