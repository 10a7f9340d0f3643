#pragma once

// Sends the program's active window behind the others, so that a browser
// opened next comes to the front.
void releaseWindowFocus();
