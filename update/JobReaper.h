#pragma once

#include "update/Job.h"

#include <functional>
#include <memory>
#include <thread>

namespace ostrel::update
{
// Takes the jobs that did not end when they were stopped and deletes each one when its thread
// has ended. Killing a thread would leave its locks and files in any state, so nothing is
// killed. A stopped job's connection is cancelled, which ends every wait for the network within
// one poll, so such a job ends soon; until it has, its code must stay in memory. The runner keeps
// the library loaded from its first job on, so a host that unloads the plug-in meanwhile neither
// waits for the job (with the system's loader held, which the job's thread may itself be waiting
// for) nor takes the code away from under it. Where the system would not keep the library, the
// jobs still running at an unload are let go of, never waited for.
class JobReaper
{
public:
    // Makes the thread that waits for a job and deletes it; throws when it makes none
    // (std::system_error when the system refuses a thread, as std::thread's constructor does).
    using WaiterStarter = std::function<std::thread (std::function<void()>)>;

    // Never throws, and never deletes the job while its thread runs: a job it cannot make room
    // for is left running and never deleted.
    static void adopt (std::unique_ptr<Job> job) noexcept;

    // adopt() with the given way of making the waiter thread. A job whose waiter cannot be made,
    // whatever the starter throws, is kept as it is, and deleted once its thread is seen to have
    // ended: by a later adopt() or waitingCount(), or when the process exits.
    static void adopt (std::unique_ptr<Job> job, const WaiterStarter& startWaiter) noexcept;

    // Jobs adopted whose threads have not ended yet.
    static int waitingCount();
};
} // namespace ostrel::update
