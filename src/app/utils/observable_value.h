#pragma once

#include <functional>
#include <utility>
#include <vector>

// A value with listeners: setting a different value notifies every listener
// synchronously, in registration order; setting an equal value notifies nobody.
template <class T>
class ObservableValue
{
public:
    using Listener = std::function<void(const T &)>;
    using ListenerId = int;

    ObservableValue() = default;
    explicit ObservableValue(T initial) : _value(std::move(initial)) {}

    const T &value() const { return _value; }

    void setValue(T value)
    {
        if (value == _value)
            return;
        _value = std::move(value);
        // A listener may add or remove listeners: notify the ones present now.
        const auto listeners = _listeners;
        for (const auto &[id, listener] : listeners)
            listener(_value);
    }

    ListenerId addListener(Listener listener)
    {
        _listeners.emplace_back(++_lastId, std::move(listener));
        return _lastId;
    }

    void removeListener(ListenerId id)
    {
        std::erase_if(_listeners, [id](const auto &entry) { return entry.first == id; });
    }

private:
    T _value{};
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _lastId = 0;
};
