// Multicast events: a class raises one, and every handler connected to it runs in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace basic {

// Handlers run in connection order. Arguments a handler writes back are references
// (Event<int&>); each handler sees what the previous ones wrote. Raise works on a snapshot, so a
// handler may disconnect itself or others, connect new handlers (they first run on the next
// Raise), clear the event or even destroy it; a handler disconnected before its turn is skipped.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;  // never 0

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            Clear();  // handlers being replaced must not run from a Raise in progress
            slots_ = std::move(other.slots_);
            other.slots_.clear();
            lastId_ = other.lastId_;
        }
        return *this;
    }
    ~Event() { Clear(); }

    Id Connect(Handler h) {
        auto slot = std::make_shared<Slot>();
        slot->id = ++lastId_;
        slot->handler = std::move(h);
        slots_.push_back(slot);
        return slot->id;
    }

    // False when the id is not (or no longer) connected.
    bool Disconnect(Id id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                slots_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& s : slots_) s->alive = false;
        slots_.clear();
    }

    bool Empty() const { return slots_.empty(); }
    size_t Count() const { return slots_.size(); }

    void Raise(Args... args) const {
        if (slots_.empty()) return;
        const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        for (const auto& s : snapshot)
            if (s->alive && s->handler) s->handler(args...);
    }

private:
    struct Slot {
        Id id = 0;
        Handler handler;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    Id lastId_ = 0;
};

}  // namespace basic
