#include "thread_utf8_locale.h"

#include <clocale>
#include <initializer_list>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace {

// Made once and kept for the life of the process; null where the system has none.
locale_t utf8Locale()
{
    static const locale_t locale = [] {
        for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "UTF-8"})
            if (locale_t made = newlocale(LC_CTYPE_MASK, name, locale_t(nullptr)))
                return made;
        return locale_t(nullptr);
    }();
    return locale;
}

} // namespace

ThreadUtf8Locale::ThreadUtf8Locale()
{
    if (const locale_t locale = utf8Locale())
        _previous = uselocale(locale);
}

ThreadUtf8Locale::~ThreadUtf8Locale()
{
    if (_previous)
        uselocale(static_cast<locale_t>(_previous));
}
