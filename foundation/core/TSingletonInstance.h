#pragma once

namespace Orvik::Core
{
// A per-owner reference to one process-wide instance of T shared by every
// owner of the kind: the first Acquire in the process makes the instance, the
// Release of its last user deletes it. The record {instance, user count,
// lock} is a function-local static (thread-safe one-time initialisation),
// destroyed at unload. Owner only tells different sharing groups apart.
template <class T, class Owner, class Lock> class TSingletonInstance
{
public:
    TSingletonInstance() = default;
    TSingletonInstance(const TSingletonInstance&) = delete;
    TSingletonInstance& operator=(const TSingletonInstance&) = delete;
    ~TSingletonInstance() { Release(); }

    // The shared instance, made on the first use in the process; one user
    // more the first time this reference takes it.
    T* Acquire()
    {
        Record& record = GetRecord();
        record.lock.Lock();
        if (m_instance == nullptr)
        {
            if (record.users++ == 0)
            {
                record.instance = new T();
            }
            m_instance = record.instance;
        }
        T* const instance = m_instance;
        record.lock.Unlock();
        return instance;
    }

    // Gives this reference up; the last user deletes the instance, under the
    // lock, so that no new instance is made before the old one is gone.
    void Release()
    {
        if (m_instance == nullptr)
        {
            return;
        }
        Record& record = GetRecord();
        record.lock.Lock();
        if (--record.users == 0)
        {
            delete record.instance;
            record.instance = nullptr;
        }
        m_instance = nullptr;
        record.lock.Unlock();
    }

    // The instance this reference holds, or null.
    T* Get() const { return m_instance; }

    // The process-wide instance while anyone holds it, else null.
    static T* GetShared()
    {
        Record& record = GetRecord();
        record.lock.Lock();
        T* const instance = record.instance;
        record.lock.Unlock();
        return instance;
    }

private:
    struct Record
    {
        Record() = default;
        Record(const Record&) = delete;
        Record& operator=(const Record&) = delete;
        ~Record() { delete instance; }

        T* instance = nullptr;
        int users = 0;
        Lock lock;
    };

    static Record& GetRecord()
    {
        static Record record;
        return record;
    }

    T* m_instance = nullptr;
};
} // namespace Orvik::Core
