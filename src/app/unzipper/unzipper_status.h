#pragma once

// Where an unpacking stands; the order is significant. `checking`: every file
// is on the stick and is being read back; `notKept`: what was read back
// differs from what was written.
enum class UnzipperStatus { started, unzipping, checking, finished, cancelled, error, notKept };
