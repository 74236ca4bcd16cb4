// Plotter, its lifetime: made in the process' application, closed on its thread, and every
// call carried there while it lives.
#include "plotter/Plotter.h"

#include "config/Messages.h"
#include "plotter/ApplicationHost.h"
#include "plotter/PlotterImpl.h"
#include "plotter/SettingsChecks.h"

#include <malloc.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace kestrel {

Plotter::Plotter(std::optional<PlotterArgs> args) {
    const PlotterArgs checked = args.value_or(PlotterArgs{});
    utils_checkPlotterArgs(checked);
    m_host = ApplicationHost::acquire(checked.libraryThread);
    m_impl = m_host->run([&] { return std::make_unique<Impl>(checked, m_host); });
}

Plotter::~Plotter() { closeImpl(false); }

void Plotter::close() { closeImpl(true); }

std::shared_ptr<ApplicationHost> Plotter::liveHost() const {
    const std::lock_guard<std::mutex> lock(m_hostMutex);
    if (!m_host) {
        throw std::runtime_error(kPlotterClosed);
    }
    return m_host;
}

bool Plotter::closed() const {
    const std::lock_guard<std::mutex> lock(m_hostMutex);
    return m_host == nullptr;
}

void Plotter::closeImpl(bool refuseWhileInUse) {
    // Held here, the application outlives the chart even when it was the last one.
    std::shared_ptr<ApplicationHost> host;
    {
        const std::lock_guard<std::mutex> lock(m_hostMutex);
        host = m_host;
    }
    if (!host) {
        return;
    }
    const auto forget = [&] {
        const std::lock_guard<std::mutex> lock(m_hostMutex);
        m_host.reset();
    };
    if (host->inherited()) {
        // The parent process' chart: its windows and contexts are not this process' to end.
        static_cast<void>(m_impl.release());
        forget();
        return;
    }
    // Checked and ended in one step on the chart's thread, so that no call comes between.
    const auto end = [&] {
        if (!m_impl) {
            return;  // closed meanwhile, from another thread
        }
        const bool running = m_impl->running();
        if ((running || m_impl->callsInProgress() > 0) && refuseWhileInUse) {
            throw std::runtime_error(running ? "close() was called while start() shows the window: stop() ends it "
                                               "first."
                                             : "The chart cannot be closed from its own callback: close it once the "
                                               "callback has returned.");
        }
        if (running || m_impl->callsInProgress() > 0) {
            // What the window's loop or the frame in progress uses must stay.
            utils_report(MessageKind::error, running ? "A Plotter was destroyed while start() showed its window; it "
                                                       "is left as it is."
                                                     : "A Plotter was destroyed by its own callback; it is left as "
                                                       "it is.");
            static_cast<void>(m_impl.release());
        } else {
            m_impl.reset();
            // glibc keeps freed pages for later allocations; a closed chart's go back to the system.
            malloc_trim(0);
        }
        forget();
    };
    if (refuseWhileInUse) {
        host->run(end);
        return;
    }
    try {
        host->run(end);
    } catch (const std::exception& e) {
        utils_report(MessageKind::error, std::string("A Plotter could not be closed, and its memory stays: ") + e.what());
        static_cast<void>(m_impl.release());
        forget();
    }
}

}  // namespace kestrel
