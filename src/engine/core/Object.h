#pragma once
// Base of everything that can be destroyed while others still hold it: game objects and
// components. Holders keep a Ref<T>, which reads as gone from the moment of Destroy.

#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Object;
class World;

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object() : life(std::make_shared<ObjectLife>(ObjectLife{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life->object = nullptr; }

    // False once Destroy has been called, even before the memory is freed.
    bool Alive() const { return life->object != nullptr; }
    const std::shared_ptr<ObjectLife>& Life() const { return life; }

private:
    friend class World;
    void MarkDestroyed() { life->object = nullptr; }

    std::shared_ptr<ObjectLife> life;
};

// Weak handle to a live object (or to an interface it implements). Reads as null once the
// object is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    // From any object that is a T (T may be an interface the object implements).
    template <class U>
    Ref(U* object)
        requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
        : ptr(object), life(object ? object->Life() : nullptr) {}

    template <class U>
    Ref(const Ref<U>& other)
        requires std::is_convertible_v<U*, T*>
        : ptr(other.Get()), life(other.Get() ? other.LifeToken() : nullptr) {}

    // From a pointer to an interface of an object; null when it is not an object.
    static Ref FromPointer(T* pointer) {
        Ref ref;
        if (auto* object = dynamic_cast<Object*>(pointer)) {
            ref.ptr = pointer;
            ref.life = object->Life();
        }
        return ref;
    }

    T* Get() const { return life && life->object ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Identity, also after the object is gone.
    bool SameAs(const Ref& other) const { return life == other.life; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

    const std::shared_ptr<ObjectLife>& LifeToken() const { return life; }
    // The object this handle was made from, or null when it is gone.
    Object* Target() const { return life ? life->object : nullptr; }

private:
    T* ptr = nullptr;
    std::shared_ptr<ObjectLife> life;
};

}  // namespace Engine
