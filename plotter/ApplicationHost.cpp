#include "plotter/ApplicationHost.h"

#include "config/Messages.h"
#include "widgets/KeptGlResources.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace kestrel {

namespace {

char kEmptyArgument[] = "";
char kPlatformFlag[] = "-platform";

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Qt's platforms in the order to try them: the host's choice, or the display servers that
// are set; offscreen last, so that a missing or unreachable display leaves a plotter that
// draws off-screen instead of Qt ending the process.
std::string platformChoice() {
    std::string platforms;
    if (isSet("QT_QPA_PLATFORM")) {
        platforms = std::string(std::getenv("QT_QPA_PLATFORM")) + ";";
    } else {
        if (isSet("WAYLAND_DISPLAY")) {
            platforms += "wayland;";
        }
        if (isSet("DISPLAY")) {
            platforms += "xcb;";
        }
    }
    return platforms + "offscreen";
}

// Qt's own messages ("QStandardPaths: XDG_RUNTIME_DIR not set", a platform plugin's notes)
// reach a host's message handler as warnings, and nowhere by default: they are no news to a
// chart's user. Its critical and fatal ones are errors wherever errors go.
void routeQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    const bool error = type == QtCriticalMsg || type == QtFatalMsg;
    if (error || utils_hasMessageHandler()) {
        utils_report(error ? MessageKind::error : MessageKind::warning, "Qt: " + text.toStdString());
    }
}

bool onMainThread() { return syscall(SYS_gettid) == getpid(); }

// Qt takes the first thread it meets as the process' main thread and gives it the objects
// that live as long as the process (its plugins' instances). Met first on the library's own
// thread, that thread's data would be gone when those objects end at exit, and the exit
// would fail; so Qt meets the main thread as the library loads there. Loaded on another
// thread, the library cannot reach the main one: the first of its own threads then meets Qt
// first, and stays (idle) until the process ends.
const bool g_mainThreadMet = [] {
    if (onMainThread()) {
        QThread::currentThread();
    }
    return onMainThread();
}();
// The own thread Qt took for the main thread has been started.
std::atomic<bool> g_qtsThreadStarted{false};

std::mutex& hostMutex() {
    static std::mutex mutex;
    return mutex;
}

// The host of the living Plotters; a copy of memory after fork() still names the parent's.
std::weak_ptr<ApplicationHost>& currentHost() {
    static std::weak_ptr<ApplicationHost> host;
    return host;
}

// The application the library made, kept past its last Plotter so that the next chart starts
// at once; ended at exit, or when a chart needs it on another thread.
std::shared_ptr<ApplicationHost>& keptHost() {
    static std::shared_ptr<ApplicationHost> host;
    return host;
}

// exit() has begun: what the process holds is freed with it, and Qt's objects that end at exit
// may already be gone, so the kept application is only stopped, not ended.
std::atomic<bool> g_processEnding{false};

// The application ends inside fork()'s preparation, whose thread must keep its locks.
thread_local bool g_inForkPrepare = false;

// A host never ended here: a fork()ed child's copy of the parent's (its threads and
// application are not in this process), or the kept one at exit (the process' end frees it).
// Held where the process can still reach it, never destroyed.
void abandon(std::shared_ptr<ApplicationHost>&& host) {
    static auto* const abandoned = new std::vector<std::shared_ptr<ApplicationHost>>();
    abandoned->push_back(std::move(host));
}

// The application the library made, and in which process: after fork() the child sees the
// parent's as Qt's instance, and makes its own past it. Cleared once the application is gone.
std::atomic<QApplication*> g_madeApp{nullptr};
std::atomic<pid_t> g_madeIn{0};
// The process that made an application of a window system.
std::atomic<pid_t> g_showedWindowsIn{0};
// This process was fork()ed from one with an application, whose state it still holds.
bool g_forkedFromLive = false;

ApplicationHost::WaitHook& waitHook() {
    static ApplicationHost::WaitHook hook;
    return hook;
}

}  // namespace

struct ApplicationHost::OwnThread {
    std::thread thread;
    // Set when its application has ended; the thread then returns, or stays if it is Qt's.
    // Shared: a thread ended from its own callback outlives this record.
    std::shared_ptr<std::promise<void>> ended = std::make_shared<std::promise<void>>();
    std::future<void> endedSeen = ended->get_future();
    // Set when its loop has returned at exit, its application left as it is.
    std::shared_ptr<std::promise<void>> stopped = std::make_shared<std::promise<void>>();
    std::future<void> stoppedSeen = stopped->get_future();
    bool staysForQt = false;
};

// Qt keeps pointers into its command line for as long as the application lives.
struct ApplicationHost::CommandLine {
    CommandLine(std::string chosen, bool inForkedChild) : platforms(std::move(chosen)), forked(inForkedChild) {}
    std::string platforms;
    bool forked;
    int argc = 3;
    std::vector<char*> argv{kEmptyArgument, kPlatformFlag, platforms.data(), nullptr};
};

std::shared_ptr<ApplicationHost> ApplicationHost::acquire(bool ownThread) {
    std::unique_lock<std::mutex> lock(hostMutex());
    std::shared_ptr<ApplicationHost> host = currentHost().lock();
    // The last Plotter of an application may be ending it on another thread: the next one
    // is made when it is gone.
    while (!host && g_madeApp.load() != nullptr && g_madeIn.load() == getpid()) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
        host = currentHost().lock();
    }
    if (host && !host->inherited()) {
        // Only the keeping holds it besides this call: no Plotter lives.
        const bool idle = host == keptHost() && host.use_count() == 2;
        if (idle && !host->suits(ownThread)) {
            if (!host->onItsThread() && !host->onOwnThread()) {
                throw std::runtime_error(
                    "A Plotter cannot be made on this thread: Qt's application, which the earlier Plotters made on "
                    "the process' main thread, is kept there for the next chart. Make Plotters on the main thread, "
                    "or call Plotter::releaseApplication() there first (Plotters made while none lives on the main "
                    "thread are drawn on the library's own thread and can be used from any thread).");
            }
            // Ended here, it makes way for one on the thread this chart needs.
            keptHost().reset();
            lock.unlock();
            host.reset();
            return acquire(ownThread);
        }
        if (!host->onItsThread() && !host->onOwnThread()) {
            throw std::runtime_error(
                "A Plotter cannot be made on this thread while Plotters live on the process' main thread, where "
                "Qt's windows are: make it there, or close those first (Plotters made while none lives on the main "
                "thread are drawn on the library's own thread and can be used from any thread).");
        }
        return host;
    }
    if (host) {
        // The parent's application and its threads are not in this process: left untouched
        // for ever, whoever still holds them.
        abandon(std::move(host));
    }
    if (keptHost()) {
        abandon(std::move(keptHost()));
    }
    qInstallMessageHandler(routeQtMessage);
    host.reset(new ApplicationHost());
    host->m_pid = getpid();
    QCoreApplication* existing = QCoreApplication::instance();
    const bool forkedAway = existing != nullptr && existing == g_madeApp.load() && g_madeIn.load() != getpid();
    // Ended before the fork or not, an application of a window system leaves its display
    // connection and GL driver state in the process.
    const bool forkedFromOneThatShowedWindows = g_showedWindowsIn.load() != 0 && g_showedWindowsIn.load() != getpid();
    g_forkedFromLive = g_forkedFromLive || forkedAway || forkedFromOneThatShowedWindows;
    if (existing != nullptr && !forkedAway) {
        auto* widgets = qobject_cast<QApplication*>(existing);
        if (widgets == nullptr) {
            throw std::runtime_error(
                "This process' Qt application has no widgets (a QCoreApplication or QGuiApplication): a Plotter "
                "needs a QApplication.");
        }
        if (widgets->thread() != QThread::currentThread()) {
            throw std::runtime_error(
                "A Plotter must be made on the thread of this process' Qt application, which the host made on "
                "another thread.");
        }
        host->m_app = widgets;
        host->m_threadId = std::this_thread::get_id();
    } else {
        // In a forked child the calling thread may still hold the parent's GL context as
        // current, which the driver cannot let go of here: a fresh thread holds none.
        const bool here = onMainThread() && !g_forkedFromLive && !ownThread;
        // A forked child shares the parent's display connection and GL driver state: its
        // charts are drawn off-screen, afresh. So are those of the library's own thread, which
        // shows no window: one off-screen context draws them all.
        host->m_commandLine = std::make_shared<CommandLine>(here ? platformChoice() : std::string("offscreen"),
                                                            g_forkedFromLive);
        // The windows' contexts share their programs and textures, as off-screen cells do: a
        // chart compiles nothing another chart of the process compiled.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        g_madeIn = getpid();
        if (here) {
            host->m_madeHere = std::make_unique<QApplication>(host->m_commandLine->argc,
                                                               host->m_commandLine->argv.data());
            host->m_app = host->m_madeHere.get();
            host->m_threadId = std::this_thread::get_id();
            g_madeApp = host->m_app;
            if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
                g_showedWindowsIn = getpid();
            }
        } else {
            host->startOwnThread();
        }
        // Each start() ends with its own window, whatever other windows the process has.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        keptHost() = host;
        // Registered once the application is made, this runs before Qt's own objects end.
        static const bool endsAtExit =
            std::atexit(stopKeptAtExit) == 0 && pthread_atfork(releaseKeptBeforeFork, nullptr, nullptr) == 0;
        static_cast<void>(endsAtExit);
    }
    currentHost() = host;
    return host;
}

bool ApplicationHost::suits(bool ownThread) const {
    if (m_thread) {
        // A main thread that may show windows has an application of its own.
        return !(onMainThread() && !g_forkedFromLive && !ownThread);
    }
    return !m_madeHere || (onItsThread() && !ownThread);
}

void ApplicationHost::releaseKept() {
    std::shared_ptr<ApplicationHost> kept;
    {
        const std::lock_guard<std::mutex> lock(hostMutex());
        kept = std::move(keptHost());
        if (kept && kept->m_madeHere && !kept->onItsThread() && !kept->inherited()) {
            // An application of the main thread ends there only.
            keptHost() = std::move(kept);
            return;
        }
    }
    if (kept && kept->inherited()) {
        abandon(std::move(kept));
    }
    // Ends it unless a Plotter still holds it; the last one's close then does.
}

void ApplicationHost::releaseKeptBeforeFork() {
    // A child would inherit the kept application's GL driver, whose threads it does not have
    // and which its exit() would wait for: with no chart alive, it ends first. A fork() made
    // while the library holds its lock, or from the application's own thread, leaves it.
    std::unique_lock<std::mutex> lock(hostMutex(), std::try_to_lock);
    std::shared_ptr<ApplicationHost>& kept = keptHost();
    if (!lock.owns_lock() || !kept || kept.use_count() != 1 || kept->inherited() ||
        kept->onItsThread() == (kept->m_thread != nullptr)) {
        return;
    }
    std::shared_ptr<ApplicationHost> ending = std::move(kept);
    lock.unlock();
    // The forking thread's locks stay as they are (an interpreter's: its fork relies on it).
    g_inForkPrepare = true;
    ending.reset();
    g_inForkPrepare = false;
}

void ApplicationHost::stopKeptAtExit() {
    std::shared_ptr<ApplicationHost> kept;
    {
        const std::lock_guard<std::mutex> lock(hostMutex());
        g_processEnding = true;
        kept = std::move(keptHost());
    }
    if (kept && kept.use_count() == 1 && !kept->inherited() && kept->m_thread && !kept->onItsThread()) {
        // Its loop must not run on while the process' objects end.
        QMetaObject::invokeMethod(kept->m_app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        kept->m_thread->stoppedSeen.wait();
    }
    if (kept) {
        abandon(std::move(kept));
    }
}

void ApplicationHost::startOwnThread() {
    std::mutex mutex;
    std::condition_variable madeIt;
    QApplication* made = nullptr;
    m_thread = std::make_unique<OwnThread>();
    m_thread->staysForQt = !g_mainThreadMet && !g_qtsThreadStarted.exchange(true);
    m_thread->thread = std::thread([&mutex, &madeIt, &made, commandLine = m_commandLine, ended = m_thread->ended,
                                    stopped = m_thread->stopped, stays = m_thread->staysForQt] {
        // A forked child's GLib main context is still owned by the parent's main thread:
        // Qt's own event dispatcher needs none.
        const bool glibWasOff = qEnvironmentVariableIsSet("QT_NO_GLIB");
        if (commandLine->forked && !glibWasOff) {
            qputenv("QT_NO_GLIB", "1");
        }
        auto app = std::make_unique<QApplication>(commandLine->argc, commandLine->argv.data());
        if (commandLine->forked && !glibWasOff) {
            qunsetenv("QT_NO_GLIB");
        }
        g_madeApp = app.get();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            made = app.get();
        }
        madeIt.notify_one();
        QApplication::exec();
        if (g_processEnding) {
            static_cast<void>(app.release());
            stopped->set_value();
            std::promise<void>().get_future().wait();
        }
        KeptGlResources::release();
        app.reset();
        g_madeApp = nullptr;
        ended->set_value();
        if (stays) {
            // Qt's data of its main thread, which its objects that end at exit still use.
            std::promise<void>().get_future().wait();
        }
    });
    std::unique_lock<std::mutex> lock(mutex);
    madeIt.wait(lock, [&] { return made != nullptr; });
    m_app = made;
    m_threadId = m_thread->thread.get_id();
}

ApplicationHost::~ApplicationHost() {
    if (inherited()) {
        return;
    }
    if (!m_thread) {
        if (onItsThread()) {
            KeptGlResources::release();
        }
        if (m_madeHere) {
            // Input the window system queued for this application names devices that end
            // with it: drained now, it cannot reach the next application's.
            QCoreApplication::processEvents();
            m_madeHere.reset();
            g_madeApp = nullptr;
        }
        return;
    }
    QMetaObject::invokeMethod(m_app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    if (std::this_thread::get_id() == m_threadId) {
        // Ended from one of its own callbacks: the loop ends when the callback returns.
        m_thread->thread.detach();
        return;
    }
    const std::function<void()> retake =
        waitHook() && !g_inForkPrepare ? waitHook()() : std::function<void()>();
    m_thread->endedSeen.wait();
    if (m_thread->staysForQt) {
        m_thread->thread.detach();
    } else {
        m_thread->thread.join();
    }
    if (retake) {
        retake();
    }
}

void ApplicationHost::setWaitHook(WaitHook release) { waitHook() = std::move(release); }

bool ApplicationHost::inherited() const { return m_pid != getpid(); }

bool ApplicationHost::onItsThread() const { return std::this_thread::get_id() == m_threadId && !inherited(); }

void ApplicationHost::checkReachable() const {
    if (inherited()) {
        throw std::runtime_error(
            "This Plotter belongs to the process that fork()ed this one: make a new Plotter in this process.");
    }
    if (!m_thread) {
        throw std::runtime_error(
            "This Plotter lives on the process' main thread, where Qt's windows are, and can only be used there; "
            "Plotters made while none lives on the main thread are drawn on the library's own thread and can be "
            "used from any thread.");
    }
}

void ApplicationHost::runThere(const std::function<void()>& work) {
    const std::function<void()> retake = waitHook() ? waitHook()() : std::function<void()>();
    QMetaObject::invokeMethod(m_app, work, Qt::BlockingQueuedConnection);
    if (retake) {
        retake();
    }
}

}  // namespace kestrel
