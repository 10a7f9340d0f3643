#pragma once

#include <QString>

// Lowest to highest; ALL and OFF only as logger thresholds.
enum class LogLevel : int {
    all = 0,
    finest = 300,
    finer = 400,
    fine = 500,
    config = 700,
    info = 800,
    warning = 900,
    severe = 1000,
    shout = 1200,
    off = 2000,
};

QString logLevelName(LogLevel level);
