#include "TrackBar.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

void TrackBar::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect mark;
    mark.initFrom(this);
    // Styles that keep focus frames for keyboard use draw this one however the focus came.
    mark.state |= QStyle::State_KeyboardFocusChange;
    mark.backgroundColor = palette().window().color();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
}
