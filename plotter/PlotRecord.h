// What a plot's handles share: which plot of which Plotter they name, and whether it is
// still there.
#pragma once

#include "plotter/ApplicationHost.h"
#include "plotter/Plot.h"
#include "plotter/Plotter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace kestrel {

class PlotRecord {
public:
    enum class State { live, removed, closed, reset };

    PlotRecord(std::uint64_t id, PlotKind kind, std::string name, Plotter::Impl& impl,
               std::weak_ptr<ApplicationHost> host)
        : m_id(id), m_kind(kind), m_name(std::move(name)), m_impl(&impl), m_host(std::move(host)) {}

    static Plot handle(std::shared_ptr<PlotRecord> record) { return Plot(std::move(record)); }

    std::uint64_t id() const { return m_id; }
    PlotKind kind() const { return m_kind; }
    // Runs `work(impl)` on the chart's thread; throws std::runtime_error naming the plot when
    // it is gone.
    template <class Work>
    decltype(auto) run(Work&& work) const {
        const std::shared_ptr<ApplicationHost> host = m_host.lock();
        if (!host) {
            throw std::runtime_error(goneMessage(State::closed));
        }
        return host->run([&]() -> decltype(auto) {
            const State state = m_state.load();
            if (state != State::live) {
                throw std::runtime_error(goneMessage(state));
            }
            return work(*m_impl);
        });
    }
    bool alive() const { return m_state.load() == State::live && !m_host.expired(); }
    // On the chart's thread: the plot left, or its chart did.
    void end(State why) { m_state = why; }
    void rename(std::string name) { m_name = std::move(name); }
    const std::string& name() const { return m_name; }

private:
    std::string goneMessage(State state) const;

    const std::uint64_t m_id;
    const PlotKind m_kind;
    std::string m_name;
    Plotter::Impl* m_impl;
    std::weak_ptr<ApplicationHost> m_host;
    std::atomic<State> m_state{State::live};
};

}  // namespace kestrel
