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
// one poll, so such a job ends soon; until it has, its code must stay in memory. So the first job
// taken keeps the library it runs in loaded until the process ends: a host that unloads the
// plug-in meanwhile neither waits for the job (with the system's loader held, which the job's
// thread may itself be waiting for) nor takes the code away from under it.
class JobReaper
{
public:
    // Makes the thread that waits for a job and deletes it; throws std::system_error when the
    // system makes no thread, as std::thread's constructor does.
    using WaiterStarter = std::function<std::thread (std::function<void()>)>;

    static void adopt (std::unique_ptr<Job> job);

    // adopt() with the given way of making the waiter thread. A job whose waiter cannot be made
    // is kept as it is, and deleted once its thread is seen to have ended: by a later adopt() or
    // waitingCount(), or when the process exits.
    static void adopt (std::unique_ptr<Job> job, const WaiterStarter& startWaiter);

    // Jobs adopted whose threads have not ended yet.
    static int waitingCount();
};
} // namespace ostrel::update
