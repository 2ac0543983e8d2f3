// Multicast event: an ordered list of (target, operation) handlers.
// Subscribing appends; unsubscribing removes the last pair with the same
// target and operation; raising walks the list as it was when the raise began
// (the list is copy-on-write, so a raise costs no allocation).
// A handler that throws ends the raise and the exception reaches the raiser.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Object.h"

namespace engine {

// Identity of a handler: the object it belongs to and which operation it is.
struct HandlerId {
    const void* target = nullptr;
    std::string operation;
    friend bool operator==(const HandlerId&, const HandlerId&) = default;
};

// Operation key of a member function pointer: its bytes, so that two handlers
// built from the same object and member compare equal.
template <class M>
std::string memberKey(M member) {
    std::string key(sizeof(M), '\0');
    std::memcpy(key.data(), &member, sizeof(M));
    return key;
}

template <class... Args>
class Event {
public:
    struct Handler {
        HandlerId id;
        std::function<void(Args...)> call;
    };

    // A handler bound to a member function of `object`. For an engine object
    // the call is skipped once the object has been freed (a world torn down
    // with its subscribers still listed), instead of reaching freed memory.
    template <class T, class R, class... P>
    static Handler bind(T* object, R (T::*member)(P...)) {
        if constexpr (std::is_base_of_v<Object, T>) {
            std::weak_ptr<ObjectLife> life = object->life();
            return {{object, memberKey(member)}, [object, member, life](Args... args) {
                        if (!life.expired()) (object->*member)(args...);
                    }};
        } else {
            return {{object, memberKey(member)}, [object, member](Args... args) { (object->*member)(args...); }};
        }
    }
    // A handler bound to a member function of an engine object that does
    // nothing once the object is destroyed, for subscribers that may never
    // get to unsubscribe (static lists outlive worlds). It keeps the
    // (object, member) identity, so unsubscribe(object, member) matches it.
    template <class T, class R, class... P>
    static Handler bindWhileAlive(T* object, R (T::*member)(P...)) {
        static_assert(std::is_base_of_v<Object, T>);
        std::weak_ptr<ObjectLife> life = object->life();
        return {{object, memberKey(member)}, [object, member, life](Args... args) {
                    auto alive = life.lock();
                    if (alive && !alive->destroyed) (object->*member)(args...);
                }};
    }
    // A handler with an explicit identity (for example an operation by name).
    static Handler make(const void* target, std::string operation, std::function<void(Args...)> call) {
        return {{target, std::move(operation)}, std::move(call)};
    }

    void subscribe(Handler handler) {
        auto next = std::make_shared<List>(*list_);
        next->push_back(std::move(handler));
        list_ = std::move(next);
    }
    template <class T, class R, class... P>
    void subscribe(T* object, R (T::*member)(P...)) { subscribe(bind(object, member)); }

    void unsubscribe(const HandlerId& id) {
        const List& current = *list_;
        for (auto i = current.size(); i-- > 0;) {
            if (current[i].id == id) {
                auto next = std::make_shared<List>(current);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }
    template <class T, class R, class... P>
    void unsubscribe(T* object, R (T::*member)(P...)) { unsubscribe(HandlerId{object, memberKey(member)}); }

    void raise(Args... args) const {
        std::shared_ptr<const List> snapshot = list_;
        for (const Handler& h : *snapshot) h.call(args...);
    }

    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    void clear() { list_ = std::make_shared<List>(); }
    std::vector<HandlerId> ids() const {
        std::vector<HandlerId> out;
        for (const Handler& h : *list_) out.push_back(h.id);
        return out;
    }

private:
    using List = std::vector<Handler>;
    std::shared_ptr<const List> list_ = std::make_shared<List>();
};

}  // namespace engine
