/*
 * A second thread sleeps on a condition variable until the destructor sets done_ or the time runs
 * out, in which case it reports and ends the process.
 */
#include "reference_host/watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include "platform/win32.h"
#endif

Watchdog::Watchdog(int seconds, std::string what)
    : what_(std::move(what)), thread_(&Watchdog::Watch, this, seconds) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    disarmed_.notify_all();
    thread_.join();
}

void Watchdog::Watch(int seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before waiting, so a destructor that sets done_ before this thread
    // gets here is not missed.
    if (disarmed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
    std::fprintf(stderr, "watchdog: %s took longer than %d s\n", what_.c_str(), seconds);
    std::fflush(stderr);
#if defined(_WIN32)
    // Not ExitProcess: the stuck thread may hold the loader lock that DLL detach would wait for.
    TerminateProcess(GetCurrentProcess(), kWatchdogExitStatus);
#endif
    std::_Exit(kWatchdogExitStatus);
}
