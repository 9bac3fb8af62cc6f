#pragma once
#include <QSlider>

// The dialog's horizontal track bar: a slider that marks its focus with a frame whenever it has
// it. The styles draw a slider's focus on its handle, and only once a key has moved the focus
// (Fusion shows nothing at all for a focus given at start), so a keyboard user could not tell
// where the first key goes.
class TrackBar : public QSlider {
public:
    explicit TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
