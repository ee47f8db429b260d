// A host unloads the plug-in's library while an update job it stopped is still running, or has
// only just ended. Each row runs in a child process that loads the library built from the update
// checker's code, has it stop a job in the given place, unloads it and then waits while the job
// and the lookups it left behind end. The unload must return at once, the library must stay in
// memory, and nothing may crash afterwards.
//
// The library hides every symbol but its entry point (cmake/TestModuleExports.map), among them the
// standard library's few "unique" ones that the plug-in's own files export. The system never
// unloads the first library of a process that defines those; a plug-in loaded after another such
// library does unload, and that is the case the hidden symbols make here.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Longer than any unload may take; the child is killed then, and the unload counts as hung.
constexpr int kHungMs = 20000;
// How long the child lives on after the unload: past the late name's answer (1 s after the job
// asked), so whatever that answer wakes runs while the library is unloaded.
constexpr int kAfterUnloadMs = 2000;

struct Outcome
{
    bool finished = false; // the child reported and exited within kHungMs
    int status = 0;        // its wait status
    int reaped = -2;       // the jobs the reaper held when the library's runner was gone
    double unloadMs = -1.0;
    int stillMapped = -1;  // 1 when the library was still in memory after the unload
};

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// True when the file is mapped into this process.
bool isMapped (const char* path)
{
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (line.find (path) != std::string::npos)
            return true;
    return false;
}

// In the child: load, run, unload, report "<reaped> <unload ms> <still mapped>" on the pipe, live
// on, exit.
[[noreturn]] void loadRunUnload (const char* kind, int reportTo)
{
    auto* library = dlopen (TWV_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf (stderr, "%s\n", dlerror());
        _exit (3);
    }
    using Run = int (*) (const char*);
    auto run = reinterpret_cast<Run> (dlsym (library, "twvRunAndStopJob"));
    if (run == nullptr)
        _exit (4);
    const auto reaped = run (kind);

    const auto start = std::chrono::steady_clock::now();
    dlclose (library);
    const auto unloadMs = millisecondsSince (start);

    const auto report = std::to_string (reaped) + " " + std::to_string (unloadMs) + " " + (isMapped (TWV_TEST_MODULE) ? "1" : "0");
    if (write (reportTo, report.data(), report.size()) != static_cast<ssize_t> (report.size()))
        _exit (5);
    close (reportTo);
    usleep (kAfterUnloadMs * 1000);
    std::exit (0);
}

Outcome runInChild (const char* kind)
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return {};
    // What this process has buffered must not be written once more by the child.
    std::fflush (stdout);
    const auto child = fork();
    if (child == 0)
    {
        close (pipeEnds[0]);
        loadRunUnload (kind, pipeEnds[1]);
    }
    close (pipeEnds[1]);

    Outcome outcome;
    std::string report;
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        const auto left = kHungMs - static_cast<int> (millisecondsSince (start));
        pollfd reading { pipeEnds[0], POLLIN, 0 };
        if (left <= 0 || poll (&reading, 1, left) <= 0)
            break;
        char piece[64];
        const auto count = read (pipeEnds[0], piece, sizeof (piece));
        if (count <= 0)
            break;
        report.append (piece, static_cast<size_t> (count));
    }
    close (pipeEnds[0]);

    // The pipe closes when the child reports (or dies); then it has kAfterUnloadMs and more to end.
    while (millisecondsSince (start) < kHungMs + kAfterUnloadMs)
    {
        if (waitpid (child, &outcome.status, WNOHANG) == child)
        {
            outcome.finished = true;
            break;
        }
        usleep (10000);
    }
    if (! outcome.finished)
    {
        kill (child, SIGKILL);
        waitpid (child, &outcome.status, 0);
    }
    std::sscanf (report.c_str(), "%d %lf %d", &outcome.reaped, &outcome.unloadMs, &outcome.stillMapped);
    return outcome;
}

TEST (Unload, ReturnsAtOnceWhateverAStoppedJobIsDoing)
{
    // A job still running when its runner was destroyed is reaped; whether it was or not, its
    // library stays in memory after the unload, since a job has run in it.
    struct Row
    {
        const char* kind;
        int reaped;
    };
    const Row rows[] = {
        // Reaped before its first transfer, which sets libcurl up and asks the system's loader.
        { "slow first request", 1 },
        // Reaped inside the system's name lookup, which may load libraries of its own.
        { "system name lookup", 1 },
        // Ended at the stop, leaving libcurl's lookup thread behind to end by itself.
        { "libcurl name lookup", 0 },
        // Ended within the stop and deleted at once, its thread not yet gone.
        { "ends at the stop", 0 },
    };
    for (const auto& row : rows)
    {
        const auto outcome = runInChild (row.kind);
        ASSERT_TRUE (outcome.finished) << row.kind << ": the unload, or the process after it, did not end";
        EXPECT_TRUE (WIFEXITED (outcome.status) && WEXITSTATUS (outcome.status) == 0)
            << row.kind << ": the child ended with status " << outcome.status;
        EXPECT_EQ (outcome.reaped, row.reaped) << row.kind;
        EXPECT_GE (outcome.unloadMs, 0.0) << row.kind;
        EXPECT_EQ (outcome.stillMapped, 1) << row.kind;
        std::printf ("%s: unloaded in %.1f ms\n", row.kind, outcome.unloadMs);
    }
}
} // namespace
