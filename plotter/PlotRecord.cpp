/*
 * Words the error for a handle whose plot is gone, from the plot's kind, its name if it has one,
 * and the way it went.
 */
#include "plotter/PlotRecord.h"

#include "config/PlotKindNames.h"

namespace kestrel {

std::string PlotRecord::goneMessage(State state) const {
    const std::string plot = m_name.empty() ? std::string("The ") + utils_plotKindName(m_kind) + " plot"
                                            : std::string("The ") + utils_plotKindName(m_kind) + " plot \"" + m_name + "\"";
    switch (state) {
        case State::removed: return plot + " was removed: its handle names no plot.";
        case State::reset: return plot + " is gone: start() returned and reset its chart (start(keep) keeps it).";
        // A live record has no message of its own and shares the closed one.
        case State::closed:
        case State::live: break;
    }
    return plot + " is gone: its Plotter was closed.";
}

}  // namespace kestrel
