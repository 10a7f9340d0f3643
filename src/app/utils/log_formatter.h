#pragma once

#include "utils/log_record.h"

// One record as text: "2026-12-15 11:25:23.123456 [CET] INFO Main - message",
// then "### Type: text" for an error and the stack trace, each on its own line.
QString formatLogRecord(const LogRecord &record);
