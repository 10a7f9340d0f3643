#pragma once

#include <QColor>
#include <QWidget>

// The ring drawn around the control with the keyboard focus: a line of the
// brand's focus colour one gap outside the control, so that it shows on the
// page's background whatever the control's own colour. Lets every press
// through to what lies below.
class FocusRingFrame : public QWidget
{
    Q_OBJECT

public:
    FocusRingFrame(QColor colour, double width, QWidget *parent = nullptr);

    // Surrounds the control (less its "focusRingMargins" property, a QMargins,
    // where it has one), as a child of the nearest ancestor with room; its
    // corners follow the control's "focusRingRadius" property where it has one.
    void surround(QWidget *control);
    // How far the ring reaches outside the control.
    int outset() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static bool isViewport(const QWidget *widget);

    QColor _colour;
    double _width;
    double _radius = 0;
};
