#pragma once
// Observer managers and the handles that undo subscriptions.
//
// An observer record is a plain struct of optional callbacks:
//
//     struct StoreObserver { std::function<void(const std::string&)> OnBalanceChanged; };
//     manager.DispatchEvent([&](const StoreObserver& o) { if (o.OnBalanceChanged) o.OnBalanceChanged(id); });
//
// Subscribers keep their registrations in an ObserverHandle, which unregisters everything
// when it is cleared or destroyed.
//
// Interfaces that report events derive from IObserverManager<T> virtually, so that a class
// may implement such an interface and inherit ObserverManager<T> for the implementation.

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Ovra {

template <typename T>
class IObserverManager {
public:
    using Dispatcher = std::function<void(const T&)>;

    virtual ~IObserverManager() = default;
    // Registers a record; answers its id (from 0, never reused).
    virtual int AddObserver(T observer) = 0;
    // Whether a registration with that id existed and is now gone.
    virtual bool RemoveObserver(int id) = 0;
    // Calls `dispatcher` with each registered record, synchronously.
    virtual void DispatchEvent(const Dispatcher& dispatcher) = 0;
    // Expires when the manager goes away, so a late undo does not reach a dead manager.
    // Empty when the implementation does not track its lifetime.
    virtual std::weak_ptr<const void> LifeToken() const { return {}; }
};

template <typename T>
class ObserverManager : public virtual IObserverManager<T> {
public:
    using typename IObserverManager<T>::Dispatcher;

    ObserverManager() = default;
    ObserverManager(const ObserverManager&) = delete;
    ObserverManager& operator=(const ObserverManager&) = delete;
    ~ObserverManager() override = default;

    int AddObserver(T observer) override {
        int id = _counter++;
        _observers.emplace(id, std::make_shared<T>(std::move(observer)));
        return id;
    }

    bool RemoveObserver(int id) override { return _observers.erase(id) > 0; }

    // Runs over a snapshot taken at the start: a record added meanwhile waits for the next
    // event. A record removed meanwhile is skipped, since its subscriber may be gone.
    // A failing dispatcher stops the dispatch and reaches the caller.
    void DispatchEvent(const Dispatcher& dispatcher) override {
        if (_observers.empty()) return;
        // The outermost dispatch fills a kept list, so that events in play allocate nothing
        // once it has grown; a nested one takes its own. A callback may destroy this manager:
        // then nothing of it is touched again, and the record that runs is held apart.
        std::vector<Entry> nested;
        const bool outermost = !_dispatching;
        std::vector<Entry>& snapshot = outermost ? _snapshot : nested;
        snapshot.assign(_observers.begin(), _observers.end());
        const std::weak_ptr<const void> alive = _life;
        struct Finish {
            ObserverManager& manager;
            const std::weak_ptr<const void>& alive;
            bool outermost;
            ~Finish() {
                if (!outermost || alive.expired()) return;
                manager._dispatching = false;
                manager._snapshot.clear();  // the records may go; the room stays
            }
        } finish{*this, alive, outermost};
        if (outermost) _dispatching = true;
        const size_t count = snapshot.size();
        for (size_t i = 0; i < count; ++i) {
            if (alive.expired()) return;  // a callback destroyed this manager
            const std::shared_ptr<T> record = snapshot[i].second;
            auto it = _observers.find(snapshot[i].first);
            if (it == _observers.end() || it->second != record) continue;
            dispatcher(*record);
        }
    }

    std::weak_ptr<const void> LifeToken() const override { return _life; }

    size_t ObserverCount() const { return _observers.size(); }

private:
    using Entry = std::pair<int, std::shared_ptr<T>>;

    int _counter = 0;
    // Shared so that a record outlives its removal while its own callback runs.
    std::map<int, std::shared_ptr<T>> _observers;
    std::vector<Entry> _snapshot;
    bool _dispatching = false;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

// Runs its undo action once.
class ScopeGuard {
public:
    explicit ScopeGuard(std::function<void()> undoFunction) : _undoFunction(std::move(undoFunction)) {}
    virtual ~ScopeGuard() = default;
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // Runs the undo action unless it already ran. It counts as run even when it fails.
    virtual void Dispose();
    bool IsDisposed() const { return _disposed; }

private:
    bool _disposed = false;
    std::function<void()> _undoFunction;
};

template <typename T>
class ObserverBinder;

class ObserverHandle {
public:
    ObserverHandle() = default;
    ~ObserverHandle() { Clear(); }
    ObserverHandle(const ObserverHandle&) = delete;
    ObserverHandle& operator=(const ObserverHandle&) = delete;
    ObserverHandle(ObserverHandle&& other) noexcept : _guards(std::move(other._guards)) {}
    ObserverHandle& operator=(ObserverHandle&& other) noexcept {
        if (this != &other) {
            Clear();
            _guards = std::move(other._guards);
        }
        return *this;
    }

    // The manager must outlive the binder; the registrations may outlive either.
    template <typename M>
    ObserverBinder<M> Bind(IObserverManager<M>& manager);

    // Adds an undo action run by Clear.
    void Add(std::function<void()> rollback);

    // Runs every pending undo action, first added first, and empties the handle. A failing
    // action is logged and does not stop the others (this runs from destructors).
    void Clear() noexcept;

    size_t Size() const { return _guards.size(); }

private:
    std::vector<std::unique_ptr<ScopeGuard>> _guards;
};

template <typename T>
class ObserverBinder {
public:
    ObserverBinder(ObserverHandle& handle, IObserverManager<T>& manager) : _handle(handle), _manager(manager) {}

    // Registers the record and files its removal with the handle; chainable.
    ObserverBinder& AddObserver(T observer) {
        int id = _manager.AddObserver(std::move(observer));
        std::weak_ptr<const void> life = _manager.LifeToken();
        bool tracked = !life.expired();
        IObserverManager<T>* manager = &_manager;
        _handle.Add([manager, id, life, tracked] {
            if (tracked && life.expired()) return;  // the manager went first
            manager->RemoveObserver(id);
        });
        return *this;
    }

private:
    ObserverHandle& _handle;
    IObserverManager<T>& _manager;
};

template <typename M>
ObserverBinder<M> ObserverHandle::Bind(IObserverManager<M>& manager) {
    return ObserverBinder<M>(*this, manager);
}

}  // namespace Ovra
