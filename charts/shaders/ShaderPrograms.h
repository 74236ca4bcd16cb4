// The programs of one GL context, each compiled the first time a renderer asks for it and
// shared by every renderer of the context afterwards. Asked for with the context current.
#pragma once

#include "charts/shaders/AxesProgram.h"
#include "charts/shaders/BarProgram.h"
#include "charts/shaders/CandlestickProgram.h"
#include "charts/shaders/DrawLineProgram.h"
#include "charts/shaders/LegendBoxProgram.h"
#include "charts/shaders/LegendTextProgram.h"
#include "charts/shaders/LineProgram.h"
#include "charts/shaders/ScatterProgram.h"
#include "charts/shaders/TickLabelProgram.h"
#include "charts/shaders/TickProgram.h"

#include <optional>

// Each accessor hands its slot to get(), which builds the program on first use and returns that
// same object from then on. Building leaves the new program bound, but a later request binds
// nothing, so callers must bind the program before setting uniforms. No slot is ever reset, so the
// returned references stay valid as long as this object lives.
class ShaderPrograms {
public:
    ShaderPrograms() = default;
    // Deleting the copy also rules out moving, so a program stays at one address.
    ShaderPrograms(const ShaderPrograms&) = delete;
    ShaderPrograms& operator=(const ShaderPrograms&) = delete;

    // The flags pick the slot and are also the constructor arguments, so the two must agree:
    // line(true) fills m_lines[1][0] with a mitred program without envelope.
    const LineProgram& line(bool mitred, bool envelope = false) {
        return get(m_lines[mitred ? 1 : 0][envelope ? 1 : 0], mitred, envelope);
    }
    const CandlestickProgram& candlestick(bool mitred) {
        return get(mitred ? m_mitredCandlestick : m_candlestick, mitred);
    }
    const BarProgram& bar() { return get(m_bar); }
    const ScatterProgram& scatter() { return get(m_scatter); }
    const AxesProgram& axes() { return get(m_axes); }
    const TickProgram& ticks() { return get(m_ticks); }
    const TickLabelProgram& tickLabels() { return get(m_tickLabels); }
    const LegendBoxProgram& legendBox() { return get(m_legendBox); }
    const LegendTextProgram& legendText() { return get(m_legendText); }
    const DrawLineProgram& drawLine() { return get(m_drawLine); }

    // How many programs have been compiled so far.
    int count() const;

private:
    // The arguments matter only while the slot is empty. If the constructor throws, the slot stays
    // empty, the exception reaches the caller and the next request tries again.
    template <class P, class... Args>
    const P& get(std::optional<P>& slot, Args... args) {
        if (!slot) {
            slot.emplace(args...);
        }
        return *slot;
    }
    std::optional<LineProgram> m_lines[2][2];  // [mitred][envelope]
    std::optional<CandlestickProgram> m_candlestick;
    std::optional<CandlestickProgram> m_mitredCandlestick;
    std::optional<BarProgram> m_bar;
    std::optional<ScatterProgram> m_scatter;
    std::optional<AxesProgram> m_axes;
    std::optional<TickProgram> m_ticks;
    std::optional<TickLabelProgram> m_tickLabels;
    std::optional<LegendBoxProgram> m_legendBox;
    std::optional<LegendTextProgram> m_legendText;
    std::optional<DrawLineProgram> m_drawLine;
};
