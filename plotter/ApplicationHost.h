// The process' Qt application, shared by every Plotter: made by the first and kept past the
// last (so that the next chart starts at once) until exit, or the host's own when one exists. It lives on the thread that made it: the
// process' main thread (windows can be shown), or the library's own thread when the first
// Plotter was made on another thread or after fork() (charts are drawn off-screen there).
// Calls made on other threads are run on the application's thread and wait for it.
#pragma once

#include <sys/types.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class QApplication;

namespace kestrel {

class ApplicationHost {
public:
    // The application for one more Plotter: the one that exists in this process, or a new
    // one, on the library's own thread when `ownThread` asks for it even on the main thread.
    // Throws std::runtime_error when the host's Qt application cannot hold widgets or lives on
    // a thread other than the caller's.
    static std::shared_ptr<ApplicationHost> acquire(bool ownThread = false);
    ~ApplicationHost();
    ApplicationHost(const ApplicationHost&) = delete;
    ApplicationHost& operator=(const ApplicationHost&) = delete;

    // A host whose threads hold a lock that its callbacks take too (an interpreter's global
    // lock) lets it go while a call waits for the application's thread: `release` runs
    // before the wait and returns what takes the lock back (empty: nothing to take back).
    using WaitHook = std::function<std::function<void()>()>;
    static void setWaitHook(WaitHook release);

    // Ends the application kept for the next chart once no Plotter holds it (at once when
    // none does); an application of the main thread is ended only there.
    static void releaseKept();

    // Runs `work` on the application's thread, returning its result or throwing what it
    // threw. Throws std::runtime_error when that thread cannot be reached from this one.
    template <class Work>
    auto run(Work&& work) -> decltype(work());

    // The application was made by the library on its own thread.
    bool onOwnThread() const { return m_thread != nullptr; }
    // This application belongs to the process that fork()ed this one: nothing of it may be
    // touched here.
    bool inherited() const;

private:
    struct OwnThread;
    ApplicationHost() = default;
    void startOwnThread();
    bool onItsThread() const;
    // A new Plotter of a caller on this thread, which asked for the library's own thread or
    // not, may join this application.
    bool suits(bool ownThread) const;
    // At exit: the kept application's own loop is stopped, the rest left to the process' end.
    static void stopKeptAtExit();
    // Before fork(): the kept application of no chart ends, so that the child inherits none.
    static void releaseKeptBeforeFork();
    // Throws std::runtime_error unless this thread may hand work to the application's.
    void checkReachable() const;
    // Runs `work` on the application's thread and waits for it.
    void runThere(const std::function<void()>& work);

    pid_t m_pid = 0;
    std::thread::id m_threadId;
    struct CommandLine;
    std::shared_ptr<CommandLine> m_commandLine;
    // The application, made on the main thread or on the own thread, or the host's.
    QApplication* m_app = nullptr;
    std::unique_ptr<QApplication> m_madeHere;
    std::unique_ptr<OwnThread> m_thread;
};

template <class Work>
auto ApplicationHost::run(Work&& work) -> decltype(work()) {
    using Result = decltype(work());
    if (onItsThread()) {
        return work();
    }
    checkReachable();
    std::exception_ptr error;
    if constexpr (std::is_void_v<Result>) {
        runThere([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error) {
            std::rethrow_exception(error);
        }
    } else {
        std::optional<Result> result;
        runThere([&] {
            try {
                result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error) {
            std::rethrow_exception(error);
        }
        return std::move(*result);
    }
}

}  // namespace kestrel
