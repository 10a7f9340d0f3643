#pragma once

// Lets the calling worker thread give way to the window's thread: long work
// (writing and hashing a download, unpacking) then runs at a lower priority,
// still using every processor the window leaves idle. Once per thread.
void lowerThreadPriority();
