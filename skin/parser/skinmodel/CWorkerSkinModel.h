#pragma once

#include "foundation/core/IDisconnect.h"
#include "foundation/core/TCommand.h"
#include "skin/parser/CLiveResources.h"
#include "skin/parser/skinmodel/CPostedMessageLog.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "system/CMessageLoop.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvik::AppEngine
{
// A skin model living on a message loop of its own: the loop is the model's
// timer provider and thread invoker, so the timers, proxies and asynchronous
// commands of its objects run on the loop's thread. The model is built on the
// creating thread while disabled, then enabled on the loop's thread.
//
// Nothing of the model runs on the loop before that: the model's timer
// provider holds every timer started while the worker is not enabled yet (a
// TIMER, an animator, a timer proxy) and starts them on the loop's thread
// right before the model is enabled there.
//
// The model allows no user interface: its actions report to the host's log,
// through messages posted to the host's thread.
class CWorkerSkinModel : public virtual Core::IDisconnect
{
public:
    CWorkerSkinModel();
    CWorkerSkinModel(const CWorkerSkinModel&) = delete;
    CWorkerSkinModel& operator=(const CWorkerSkinModel&) = delete;
    // Stops the loop (joining its thread unless called on it) and drops the
    // commands still queued unrun, then destroys the model: an enable still
    // pending never reaches it.
    ~CWorkerSkinModel() override;

    // Queues the model's enabling on the loop and returns at once.
    void PostEnable();
    // Disables the model on the loop's thread and returns when that is done;
    // on the loop's own thread, or when the loop does not run, at once. Then
    // stops the loop: elsewhere than on its thread, it returns once the
    // thread has ended.
    void Disconnect() override;

    // The log and thread that the model's actions report to; both outlive
    // the worker, which is destroyed on that thread.
    void SetHostLog(Core::IMessageLog& log, System::IThreadInvoker& thread);
    System::CMessageLoop& GetMessageLoop() { return m_loop; }
    CSkinModel& GetModel() { return m_model; }
    // The timers that wait for the worker to be enabled.
    std::size_t GetHeldTimerCount();
    // The worker's place in its top-level skin's bound, given back once its
    // thread has ended (by a disconnect, or with the worker).
    CLiveReservation& GetReservation() { return m_reservation; }

private:
    // The loop's timers, held until released.
    class CHeldTimerProvider : public System::ITimerProvider
    {
    public:
        explicit CHeldTimerProvider(System::ITimerProvider& provider) : m_provider(provider) {}
        bool StartTimer(int intervalMs, Core::ICommand* command) override;
        void StopTimer(Core::ICommand* command, bool deleteCommand) override;
        // Starts the held timers; later starts go straight through.
        void Release();
        std::size_t HeldCount();

    private:
        struct CHeld
        {
            int intervalMs;
            Core::ICommand* command;
        };
        System::ITimerProvider& m_provider;
        std::mutex m_mutex;
        bool m_released = false;
        std::vector<CHeld> m_held;
    };

    // The model's thread invoker: the loop, until a disconnect has ended the
    // loop's thread; from then on the thread that goes on with the model is
    // the only one to reach it, and a synchronous call runs on it at once
    // (the proxies of the model's objects leave them so as they go).
    class CModelInvoker : public System::IThreadInvoker
    {
    public:
        explicit CModelInvoker(System::CMessageLoop& loop) : m_loop(loop) {}
        bool InvokeSync(Core::ICommand* command, bool deleteAfter) override;
        bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override
        {
            return m_loop.InvokeAsync(command, deleteAfter);
        }
        bool IsCurrentThread() override { return m_loop.IsCurrentThread(); }
        void SetThreadEnded() { m_threadEnded.store(true); }

    private:
        System::CMessageLoop& m_loop;
        std::atomic<bool> m_threadEnded{false};
    };

    void Enable();
    void Disable();

    // First, so that it goes after the loop's thread and the model.
    CLiveReservation m_reservation;
    std::unique_ptr<CPostedMessageLog> m_hostLog;
    System::CMessageLoop m_loop;
    CHeldTimerProvider m_timers;
    CModelInvoker m_invoker;
    CSkinModel m_model;
    Core::TCommand<CWorkerSkinModel> m_enableCommand;
    Core::TCommand<CWorkerSkinModel> m_disableCommand;
};
} // namespace Orvik::AppEngine
