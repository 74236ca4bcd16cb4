// A label whose text runs vertically beside the plot, reading toward the plot's side.
#pragma once

#include <QLabel>

namespace kestrel {

class VerticalLabel : public QLabel {
    Q_OBJECT

public:
    explicit VerticalLabel(QWidget* parent = nullptr, bool axisRight = false);
    ~VerticalLabel() override = default;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_axisRight = false;
};

}  // namespace kestrel
