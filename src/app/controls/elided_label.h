#pragma once

#include <QLabel>

// One line of plain text, shortened in the middle where it does not fit (a
// path, a label from outside); text() keeps the whole, and so do the tooltip,
// while shortened, and the accessible name.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();
};
