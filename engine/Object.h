// Base of everything that lives in a world (nodes and components), and the
// checked reference that scene fields and handlers hold to one.
// A destroyed object reads as empty through every Ref at once; its memory is
// freed at the end of the frame, so raw pointers held during a call stay valid.
// Each object has an id, unique in the process and rising in creation order:
// the world's destroy queue names objects by it, and orders that must not
// depend on heap addresses follow it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

using ObjectId = std::uint64_t;

struct ObjectLife {
    bool destroyed = false;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    ObjectId id() const { return id_; }
    bool isDestroyed() const { return life_->destroyed; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    void markDestroyed() { life_->destroyed = true; }

private:
    std::shared_ptr<ObjectLife> life_;
    ObjectId id_;
};

// Thrown when code uses a reference that is empty or whose object is gone.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = object->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The object while it lives; liveness is read through the life record
    // the lock holds, never through the object itself.
    T* get() const {
        if (!ptr_) return nullptr;
        const std::shared_ptr<ObjectLife> life = life_.lock();
        return life && !life->destroyed ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = get();
        if (!p) throw MissingReference("reference not set or already destroyed");
        return *p;
    }
    // Identity comparison that does not depend on liveness.
    T* raw() const { return ptr_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<ObjectLife> life_;
};

}  // namespace engine
