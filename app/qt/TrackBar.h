#pragma once
#include <QSlider>

// The dialog's horizontal track bar: a slider that marks its focus with a frame round the whole
// bar whenever it has it. The styles mark a slider's focus, if at all, with a tint on its
// handle that is easy to miss, and a keyboard user must see at a glance where the first key goes.
class TrackBar : public QSlider {
public:
    explicit TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
