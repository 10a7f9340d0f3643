#pragma once

#include <QLabel>

// A picture shown by a label. Screen readers see a graphic named by its
// accessible name, and pass over it as decoration while it has none.
class PictureLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PictureLabel(QWidget *parent = nullptr);
};
