/*
 * Builds a readable stack trace from the C library's backtrace functions and the C++ runtime's
 * demangler. Both hand out memory from malloc, hence the owners that release it with free.
 */
#include "utils/stack_trace.h"

#include <QStringList>

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

QString demangledTypeName(const char *mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled, such as that of a C function, is returned as it came.
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

QString currentStackTrace(int skipFrames)
{
    // Deeper stacks are cut off after 64 frames.
    void *frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char *, void (*)(void *)> symbols(backtrace_symbols(frames, count), std::free);
    QStringList lines;
    for (int i = skipFrames; i < count; ++i) {
        const QString entry = QString::fromLocal8Bit(symbols ? symbols.get()[i] : "?");
        // "binary(mangled+0x1f) [0x...]": demangle the part in parentheses.
        const auto open = entry.indexOf(QLatin1Char('(')), plus = entry.indexOf(QLatin1Char('+'), open);
        QString frame = entry;
        // An entry without a symbol, such as "binary(+0x1f)", has nothing between the marks and
        // stays as it is.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = entry.mid(open + 1, plus - open - 1).toLatin1();
            frame = entry.left(open + 1) + demangledTypeName(mangled.constData()) + entry.mid(plus);
        }
        // Numbering starts at 0 after the skipped frames; the width of -3 pads on the right to
        // align the text.
        lines << QStringLiteral("#%1 %2").arg(i - skipFrames, -3).arg(frame);
    }
    return lines.join(QLatin1Char('\n'));
}
