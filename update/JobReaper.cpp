#include "update/JobReaper.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel::update
{
namespace
{
    struct Orphan
    {
        std::thread waiter;
        std::shared_ptr<std::atomic<bool>> deleted;
    };

    // One waiter thread per orphaned job; joined when finished and when the library unloads.
    class Reaper
    {
    public:
        ~Reaper()
        {
            std::vector<Orphan> remaining;
            {
                const std::lock_guard<std::mutex> hold (mutex);
                remaining.swap (orphans);
            }
            for (auto& orphan : remaining)
                orphan.waiter.join();
        }

        void adopt (std::unique_ptr<Job> job)
        {
            auto deleted = std::make_shared<std::atomic<bool>> (false);
            std::thread waiter ([doomed = std::shared_ptr<Job> (std::move (job)), deleted]() mutable
            {
                doomed->waitForThreadToExit (-1);
                doomed.reset();
                deleted->store (true);
            });

            const std::lock_guard<std::mutex> hold (mutex);
            joinFinished();
            orphans.push_back ({ std::move (waiter), std::move (deleted) });
        }

        int waitingCount()
        {
            const std::lock_guard<std::mutex> hold (mutex);
            joinFinished();
            return static_cast<int> (orphans.size());
        }

    private:
        void joinFinished()
        {
            for (auto it = orphans.begin(); it != orphans.end();)
            {
                if (it->deleted->load())
                {
                    it->waiter.join();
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
    reaper().adopt (std::move (job));
}

int JobReaper::waitingCount()
{
    return reaper().waitingCount();
}
} // namespace ostrel::update
