#pragma once

// While it lives, the calling thread's character set is UTF-8, whatever locale
// the process runs in (none set, "C", Latin-1): libarchive converts entry names
// through it, and names flagged as UTF-8 would otherwise come out empty.
class ThreadUtf8Locale
{
public:
    ThreadUtf8Locale();
    ~ThreadUtf8Locale();
    ThreadUtf8Locale(const ThreadUtf8Locale &) = delete;
    ThreadUtf8Locale &operator=(const ThreadUtf8Locale &) = delete;

private:
    void *_previous = nullptr;
};
