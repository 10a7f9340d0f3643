#pragma once

// Where an unpacking stands; the order is significant.
enum class UnzipperStatus { started, unzipping, finished, cancelled, error };
