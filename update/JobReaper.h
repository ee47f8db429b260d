#pragma once

#include "update/Job.h"

#include <memory>

namespace ostrel::update
{
// Takes the jobs that did not end when they were stopped and deletes each one when its thread
// has ended. Killing a thread would leave its locks and files in any state, so nothing is
// killed; unloading the library waits for the jobs still held here. That wait is short: a
// stopped job's connection is cancelled, which ends every wait for the network within one poll
// (an unanswered name lookup included, whose thread libcurl leaves behind), and the job's own
// steps after it (deleting a download folder, a digest that checks for the stop) are quick.
class JobReaper
{
public:
    static void adopt (std::unique_ptr<Job> job);

    // Jobs adopted whose threads have not ended yet.
    static int waitingCount();
};
} // namespace ostrel::update
