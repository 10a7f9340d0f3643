#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <tuple>
#include <type_traits>

// How asynchronous code is written here. Coroutines are QCoro tasks: they
// start at once, run on the interface thread and go on by themselves when the
// caller drops the task.
//
// 1. Parameters by value. A coroutine copies what it needs; an object it only
//    uses comes as a shared_ptr or is watched by a guard, never as a reference
//    (const & included): the caller's object may be gone when it resumes.
//    Objects that live for the whole process (loggers, the metric stream, the
//    service registry) may come by reference. A lambda coroutine captures
//    nothing: its captures live in the lambda object, not in the coroutine; a
//    stored std::function that makes a task is copied before it is called.
// 2. One way to await: the task, future or signal awaitable is built in a named
//    local and awaited with `co_await std::move(it)`. GCC 12 destroys twice a
//    temporary bound to a reference inside a co_await expression. A QTimer is
//    itself the named local: `co_await timer;` (waiting for its timeout signal
//    instead passes a null private-signal argument, which UBSan stops). A
//    signal that may be sent again before the waiter runs is awaited with
//    Async::nextEmission, not qCoro(object, &Class::signal).
// 3. An object used after a suspension point is watched by Async::guard and
//    checked after each co_await, before it is touched (an object shared
//    through shared_ptr may instead be kept alive by the coroutine's copy):
//        const auto alive = Async::guard(this);
//        auto sending = client->send(std::move(request));
//        const HttpResponse answer = co_await std::move(sending);
//        if (!alive)
//            co_return;
//    Members read after the check are safe; copy into locals what must
//    survive the object (a shared_ptr to the client, the logger).
// 4. Work that nobody awaits starts through Async::launch, which logs what
//    escapes it.
// 5. Blocking work (device library calls, hashing, archive reading, reading
//    system files) runs on a worker thread (QtConcurrent::run, or
//    AppContext::deviceThread for the device library) and is awaited; worker
//    threads return failures as values, since exceptions arrive as
//    QUnhandledException.
namespace Async {

namespace detail {

template <class T>
auto watch(T *object)
{
    if constexpr (std::is_base_of_v<QObject, T>)
        return QPointer<T>(object);
    else
        return object ? object->weak_from_this() : decltype(object->weak_from_this())();
}

template <class T>
bool lives(const QPointer<T> &watched)
{
    return !watched.isNull();
}

template <class T>
bool lives(const std::weak_ptr<T> &watched)
{
    return !watched.expired();
}

// The awaitable of nextEmission.
template <class T, class Signal>
class NextEmission
{
public:
    NextEmission(T *object, Signal signal) : _object(object), _signal(signal) {}
    // Moved only before it is awaited (the connection is made on suspension).
    NextEmission(NextEmission &&) noexcept = default;
    NextEmission &operator=(NextEmission &&) = delete;
    ~NextEmission() { QObject::disconnect(_connection); }

    bool await_ready() const noexcept { return _object.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        _connection = QObject::connect(
            _object.data(), _signal, _object.data(),
            [this, waiter](auto &&...) {
                QObject::disconnect(_connection); // later emissions of this turn find nobody
                QTimer::singleShot(0, [waiter] { waiter.resume(); });
            },
            Qt::DirectConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<T> _object;
    Signal _signal;
    QMetaObject::Connection _connection;
};

} // namespace detail

// Goes on once after the object's next emission of the signal, on a later
// turn of the event loop. Unlike a queued qCoro(signal), two emissions in one
// turn resume the waiter once (the second would find its frame gone). An
// object that is gone goes on at once; one destroyed meanwhile never resumes it.
template <class T, class Signal>
QCoro::Task<> nextEmission(T *object, Signal signal)
{
    detail::NextEmission<T, Signal> emission(object, signal);
    co_await std::move(emission);
}

// Watches objects over suspension points without keeping them alive: true
// while every one of them lives (and was not null to begin with). QObjects are
// watched through QPointer, other objects through their
// std::enable_shared_from_this.
template <class... T>
class Guard
{
public:
    explicit Guard(T *...objects) : _watched(detail::watch(objects)...) {}

    explicit operator bool() const
    {
        return std::apply([](const auto &...watched) { return (detail::lives(watched) && ...); }, _watched);
    }

private:
    std::tuple<decltype(detail::watch(std::declval<T *>()))...> _watched;
};

template <class... T>
Guard<T...> guard(T *...objects)
{
    return Guard<T...>(objects...);
}

// Starts work that nobody awaits. What escapes it is logged as SEVERE
// "Uncaught error in <what>." on "Main", with the error; nothing reaches the
// caller.
void launch(QCoro::Task<> task, QString what);

template <class T>
void launch(QCoro::Task<T> task, QString what)
{
    auto dropResult = [](QCoro::Task<T> running) -> QCoro::Task<> { co_await std::move(running); };
    launch(dropResult(std::move(task)), std::move(what));
}

} // namespace Async
