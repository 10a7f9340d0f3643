#pragma once

class QWidget;

// Sends the window behind the others, so that a browser opened next comes to the front.
void blurWindow(QWidget *window);

// The same for the program's active window, if there is one.
void releaseWindowFocus();
