#include "update/JobReaper.h"

#include "update/KeepLoaded.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

namespace ostrel::update
{
namespace
{
    struct Orphan
    {
        // Deletes the job once its thread has ended, then sets the flag.
        std::thread waiter;
        std::shared_ptr<std::atomic<bool>> deleted;
        // Only for a job whose waiter could not be made: the job itself, kept until its thread
        // is seen to have ended.
        std::shared_ptr<Job> unwatched;

        bool hasEnded() const { return unwatched != nullptr ? ! unwatched->isThreadRunning() : deleted->load(); }

        void finish()
        {
            if (waiter.joinable())
                waiter.join();
            else if (unwatched != nullptr)
                unwatched->waitForThreadToExit (-1);
            unwatched.reset();
        }
    };

    std::thread startThread (std::function<void()> body)
    {
        return std::thread (std::move (body));
    }

    // One waiter thread per orphaned job; joined when finished, and when the process exits.
    class Reaper
    {
    public:
        // Runs when the process exits, or when the plug-in's library is unloaded without a job
        // ever having been adopted (the first adopted job keeps the library loaded, so its
        // static destructors never run at an unload after that). So this never waits for a job
        // while an unload holds the system's loader.
        ~Reaper()
        {
            std::vector<Orphan> remaining;
            {
                const std::lock_guard<std::mutex> hold (mutex);
                remaining.swap (orphans);
            }
            for (auto& orphan : remaining)
                orphan.finish();
        }

        void adopt (std::unique_ptr<Job> job, const JobReaper::WaiterStarter& startWaiter)
        {
            keepThisLibraryLoaded();

            Orphan orphan;
            orphan.deleted = std::make_shared<std::atomic<bool>> (false);
            std::shared_ptr<Job> doomed (std::move (job));
            try
            {
                orphan.waiter = startWaiter ([doomed, deleted = orphan.deleted]() mutable
                {
                    doomed->waitForThreadToExit (-1);
                    doomed.reset();
                    deleted->store (true);
                });
            }
            catch (const std::system_error&)
            {
                // The job runs on: it is kept, never deleted before its thread has ended.
                orphan.unwatched = doomed;
            }
            // The waiter, or the orphan when there is none, is now the job's only owner.
            doomed.reset();

            const std::lock_guard<std::mutex> hold (mutex);
            finishEnded();
            orphans.push_back (std::move (orphan));
        }

        int waitingCount()
        {
            const std::lock_guard<std::mutex> hold (mutex);
            finishEnded();
            return static_cast<int> (orphans.size());
        }

    private:
        static void keepThisLibraryLoaded()
        {
            static std::once_flag once;
            std::call_once (once, [] { keepLoadedForever (reinterpret_cast<const void*> (&startThread)); });
        }

        void finishEnded()
        {
            for (auto it = orphans.begin(); it != orphans.end();)
            {
                if (it->hasEnded())
                {
                    it->finish();
                    it = orphans.erase (it);
                }
                else
                    ++it;
            }
        }

        std::mutex mutex;
        std::vector<Orphan> orphans;
    };

    Reaper& reaper()
    {
        static Reaper instance;
        return instance;
    }
} // namespace

void JobReaper::adopt (std::unique_ptr<Job> job)
{
    reaper().adopt (std::move (job), startThread);
}

void JobReaper::adopt (std::unique_ptr<Job> job, const WaiterStarter& startWaiter)
{
    reaper().adopt (std::move (job), startWaiter);
}

int JobReaper::waitingCount()
{
    return reaper().waitingCount();
}
} // namespace ostrel::update
