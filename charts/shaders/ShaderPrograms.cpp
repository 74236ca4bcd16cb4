/*
 * Counts the program slots that are filled, without compiling anything.
 */
#include "charts/shaders/ShaderPrograms.h"

int ShaderPrograms::count() const {
    // The slots are listed by hand, so a new one in the class must be added here too. After
    // line(false), line(true) and axes() the count is 3.
    const bool built[] = {m_lines[0][0].has_value(),   m_lines[0][1].has_value(), m_lines[1][0].has_value(),
                          m_lines[1][1].has_value(),   m_candlestick.has_value(), m_mitredCandlestick.has_value(),
                          m_bar.has_value(),           m_scatter.has_value(),     m_axes.has_value(),
                          m_ticks.has_value(),         m_tickLabels.has_value(),  m_legendBox.has_value(),
                          m_legendText.has_value(),    m_drawLine.has_value()};
    int n = 0;
    for (bool b : built) {
        n += b ? 1 : 0;
    }
    return n;
}
