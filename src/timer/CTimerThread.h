#pragma once

#include "timer/CTimerListener.h"
#include "timer/CWorkerThread.h"
#include "timer/ManualResetEvent.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// A periodic timer counted on its worker thread with a 10 ms check. OnTick() runs on the worker.
class CTimerThread : public CWorkerThread {
public:
    CTimerThread();
    ~CTimerThread() override;

    void Stop() override;
    void Wake() override;
    void Run() override;
    virtual void OnTick();
    virtual void SetId(int id);
    virtual void SetListener(CTimerListener* listener);
    virtual void Enable(bool on);
    virtual void SetInterval(unsigned ms);

    int Id() const { return m_nId.load(); }
    unsigned Interval() const { return m_nInterval.load(); }
    bool IsEnabled() const { return m_bEnabled.load() != 0; }
    CTimerListener* Listener() const { return m_pListener.load(); }

protected:
    std::atomic<CTimerListener*> m_pListener{nullptr};
    std::mutex m_lock;
    std::atomic<int> m_nId{0};
    std::atomic<unsigned> m_nInterval{0};
    ManualResetEvent m_hWakeEvent;
    std::atomic<std::uint8_t> m_bEnabled{0};
};
