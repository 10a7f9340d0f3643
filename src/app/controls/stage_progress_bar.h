#pragma once

#include <QProgressBar>

// The thin bar of a download, check or copy stage. Screen readers hear it
// named by its stage (its accessible name) with the percent done as its
// value, or "not started" while the stage waits for the one before it.
class StageProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit StageProgressBar(QWidget *parent = nullptr);

    // Waiting: the bar may be drawn full, but nothing of the stage is done.
    void setWaiting(bool waiting);
    bool isWaiting() const { return _waiting; }
    // The value as screen readers hear it: the percent done with one decimal
    // in the user's language, "not started" while waiting, nothing while busy.
    QString valueText() const;

private:
    bool _waiting = false;
};
