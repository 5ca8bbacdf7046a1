// Ends the whole process when a run takes longer than it may, so that a dialog nobody closes, or
// a modal loop that never returns, cannot hang a test run or CI.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// The exit status of a process that the watchdog ended.
constexpr int kWatchdogExitStatus = 86;

class Watchdog {
  public:
    // After seconds, prints "watchdog: <what> took longer than N s" to standard error and ends
    // the process with kWatchdogExitStatus. Destroying the watchdog in time disarms it.
    Watchdog(int seconds, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    void Watch(int seconds);

    std::string what_;
    std::mutex mutex_;
    std::condition_variable disarmed_;
    bool done_ = false;
    std::thread thread_;
};
