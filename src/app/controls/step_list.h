#pragma once

#include "themes/theme_controller.h"

#include <QScrollArea>

class QVBoxLayout;

// The scrolling column of cards on a workflow step: the scroll bar always
// shown, 4 pixels thick. Screen readers see the group of choices its
// accessible name names.
class StepList : public QScrollArea
{
    Q_OBJECT

public:
    explicit StepList(const ThemeController &theme, QWidget *parent = nullptr);

    void addCard(QWidget *card);
    // Puts a card at a position of the column (its order on the step).
    void insertCard(int position, QWidget *card);

private:
    QVBoxLayout *_column = nullptr;
};
