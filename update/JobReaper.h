#pragma once

#include "update/Job.h"

#include <memory>

namespace ostrel::update
{
// Takes the jobs that did not end when they were stopped and deletes each one when its thread
// has ended. Killing a thread would leave its locks and files in any state, so nothing is
// killed; unloading the library waits for the jobs still held here.
class JobReaper
{
public:
    static void adopt (std::unique_ptr<Job> job);

    // Jobs adopted whose threads have not ended yet.
    static int waitingCount();
};
} // namespace ostrel::update
