#include "update/JobReaper.h"

#include "update/KeepLoaded.h"

#include <atomic>
#include <mutex>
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
        std::unique_ptr<Job> unwatched;

        bool hasEnded() const { return unwatched != nullptr ? ! unwatched->isThreadRunning() : deleted->load(); }

        void finish()
        {
            if (waiter.joinable())
                waiter.join();
            else if (unwatched != nullptr)
                unwatched->waitForThreadToExit (-1);
            unwatched.reset();
        }

        // Lets go of the waiter and the job without waiting for either: what still runs of them
        // runs on, and the job is never deleted.
        void abandon()
        {
            if (waiter.joinable())
                waiter.detach();
            unwatched.release();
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
        // Runs when the process exits, and when the plug-in's library is unloaded although it
        // could not be kept loaded (a kept library's static destructors never run at an unload).
        // Waiting for a job then would wait with the system's loader held, which the job's thread
        // may itself be waiting for; so the jobs are waited for only where the library stays.
        ~Reaper()
        {
            std::vector<Orphan> remaining;
            {
                const std::lock_guard<std::mutex> hold (mutex);
                remaining.swap (orphans);
            }
            // Every adopt() asked already, so this only reads the answer it got.
            const bool mayWait = remaining.empty() || keepThisLibraryLoaded();
            for (auto& orphan : remaining)
            {
                if (mayWait)
                    orphan.finish();
                else
                    orphan.abandon();
            }
        }

        // Never throws: whatever fails here, the job is not deleted while its thread runs. A job
        // that cannot even be remembered is left running and never deleted.
        template <typename Starter>
        void adopt (std::unique_ptr<Job> job, const Starter& startWaiter) noexcept
        {
            auto* running = job.release();
            try
            {
                keepThisLibraryLoaded();
                const std::lock_guard<std::mutex> hold (mutex);
                finishEnded();
                auto& orphan = orphans.emplace_back();
                try
                {
                    orphan.deleted = std::make_shared<std::atomic<bool>> (false);
                    orphan.waiter = startWaiter ([running, deleted = orphan.deleted]
                    {
                        running->waitForThreadToExit (-1);
                        delete running;
                        deleted->store (true);
                    });
                }
                catch (...)
                {
                    // No waiter: the job is kept as it is until its thread is seen to have ended.
                    orphan.unwatched.reset (running);
                }
            }
            catch (...)
            {
                // Nowhere to keep it (no memory, most likely): the job is left to run on, and
                // never deleted.
            }
        }

        int waitingCount()
        {
            const std::lock_guard<std::mutex> hold (mutex);
            finishEnded();
            return static_cast<int> (orphans.size());
        }

    private:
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

void JobReaper::adopt (std::unique_ptr<Job> job) noexcept
{
    reaper().adopt (std::move (job), &startThread);
}

void JobReaper::adopt (std::unique_ptr<Job> job, const WaiterStarter& startWaiter) noexcept
{
    reaper().adopt (std::move (job), startWaiter);
}

int JobReaper::waitingCount()
{
    return reaper().waitingCount();
}
} // namespace ostrel::update
