/*
 * Erases a callable's type by pairing raw storage with a pointer to a static table of three
 * functions: invoke, relocate and destroy. The constructor picks the table for in-place or heap
 * storage, and from then on calls, moves and destruction go through it without knowing the type. A
 * null table pointer is the empty state, and it alone tells whether the storage holds anything.
 */
#pragma once
// A move-only callable wrapper that keeps callables of up to Capacity bytes inside itself.
// std::function's inline buffer holds two pointers; timers that capture a handle, a life counter
// and a small action would allocate on every scheduling, which a battle does hundreds of times a
// second. Larger callables still work: they go to the heap.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <typename Signature, std::size_t Capacity = 48>
class InlineFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        // Null function or member pointers and empty std::functions give an empty wrapper, so the
        // bool test reports them as unset.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (FitsInline<D>()) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
            _ops = &InlineOps<D>;
        } else {
            ::new (static_cast<void*>(_storage)) D*(new D(std::forward<F>(f)));
            _ops = &HeapOps<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        // Moving onto itself would otherwise destroy the callable before it could be taken.
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }

    // Const in the way of std::function's call: the callable may still change its own state. An
    // empty wrapper throws.
    R operator()(Args... args) const {
        if (!_ops) throw std::bad_function_call();
        return _ops->invoke(const_cast<std::byte*>(_storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        // Move-constructs into dst and destroys src.
        void (*relocate)(void* dst, void* src) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <typename T>
    struct IsStdFunction : std::false_type {};
    template <typename S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <typename D>
    static constexpr bool FitsInline() {
        // Relocation is noexcept, so a type whose move may throw goes to the heap, as does one
        // that is too big or over-aligned. With the default capacity, 48 bytes fit and 56 do not.
        return sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <typename D>
    static constexpr Ops InlineOps{
        [](void* s, Args&&... args) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...); },
        [](void* dst, void* src) noexcept {
            ::new (dst) D(std::move(*static_cast<D*>(src)));
            // The source's life must end here, since MoveFrom only clears the other's _ops and
            // does not call destroy for it.
            static_cast<D*>(src)->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); },
    };

    // The storage holds just a D*; a move copies that pointer and the callable stays where it is.
    template <typename D>
    static constexpr Ops HeapOps{
        [](void* s, Args&&... args) -> R { return std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...); },
        [](void* dst, void* src) noexcept { ::new (dst) D*(*static_cast<D**>(src)); },
        [](void* s) noexcept { delete *static_cast<D**>(s); },
    };

    // Expects this wrapper to be empty; with an empty source it stays so.
    void MoveFrom(InlineFunction& other) noexcept {
        if (!other._ops) return;
        other._ops->relocate(_storage, other._storage);
        _ops = other._ops;
        other._ops = nullptr;
    }

    void Reset() noexcept {
        if (!_ops) return;
        const Ops* ops = _ops;
        // Cleared first, so a destructor that reaches back to this wrapper finds it empty.
        _ops = nullptr;
        ops->destroy(_storage);
    }

    alignas(std::max_align_t) std::byte _storage[Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace Engine
