/*
 * Combines several ads into one by walking them in the order they were added. The banner waterfall
 * remembers which items have reported a load and shows the first of them, choosing again on each
 * loaded notice and visibility change. The full-screen one keeps no such record: it asks items for
 * their current state and tries them in turn. Both pass item events on as their own and answer
 * Load through FirstTrue.
 */
#include "Runtime/Ads/MultiAd.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Runtime/Core/Utils.h"

namespace Ovra {

namespace {

// True as soon as one task answers true; false once all have answered otherwise (a failed
// load counts as false). The loads left running are not waited for.
Engine::Task<bool> FirstTrue(const std::vector<Engine::Task<bool>>& loads) {
    // With no loads, no callback would ever complete the source.
    if (loads.empty()) return Engine::FromResult(false);
    Engine::TaskCompletionSource<bool> source;
    auto remaining = std::make_shared<size_t>(loads.size());
    for (const auto& load : loads) {
        Internal::LogFailureWhenDone(load);
        // Weak, because the callback is kept by the very task it reads; a strong reference would
        // be a cycle.
        std::weak_ptr<Engine::Detail::TaskState<bool>> state = load.StatePtr();
        load.OnDone([source, remaining, state]() mutable {
            auto s = state.lock();
            bool ok = s && !s->IsFaulted() && s->Result();
            if (ok) {
                source.TrySetResult(true);
            } else if (--*remaining == 0) {
                // A true answer is not subtracted, so false cannot follow it. With answers false,
                // true, false, the count goes from 3 to 2, the second answers true, and the last
                // leaves it at 1.
                source.TrySetResult(false);
            }
        });
    }
    return source.GetTask();
}

}  // namespace

MultiBannerAd::~MultiBannerAd() = default;

void MultiBannerAd::AddItem(std::shared_ptr<IBannerAd> item) {
    if (!item) throw std::invalid_argument("MultiBannerAd cannot hold an empty item");
    _items.push_back(item);
    item->SetVisible(_visible);
    const IBannerAd* key = item.get();
    _handle.Bind(*item).AddObserver(AdObserver{
        [this, key] {
            // Recorded first because Invalidate chooses from this set; observers are told last and
            // so find the new active item in place.
            _loadedItems.insert(key);
            Invalidate();
            DispatchLoaded(*this);
        },
        [this](const AdLoadResult& result) { DispatchLoadResult(*this, result); },
        [this] { DispatchClicked(*this); },
    });
}

// Takes the first item in order that has reported a load. With items A and B, if B loads first it
// becomes active; when A loads later, A is shown and then B is hidden. If none has loaded, the
// active item stays as it was.
void MultiBannerAd::Invalidate() {
    std::shared_ptr<IBannerAd> previous = _activeItem;
    for (const auto& item : _items) {
        if (HasLoaded(item.get())) {
            _activeItem = item;
            break;
        }
    }
    if (_activeItem) _activeItem->SetVisible(_visible);
    if (previous && previous != _activeItem) previous->SetVisible(false);
}

void MultiBannerAd::SetVisible(bool visible) {
    _visible = visible;
    Invalidate();
    // A copy, since a load may call back into this object and change the list during the loop.
    auto items = _items;
    for (const auto& item : items) {
        if (HasLoaded(item.get())) continue;
        Utils::NoAwait([item] { return item->Load(); });
    }
}

void MultiBannerAd::SetAnchor(Engine::Vec2 anchor) {
    _anchor = anchor;
    for (const auto& item : _items) item->SetAnchor(anchor);
}

void MultiBannerAd::SetPosition(Engine::Vec2 position) {
    _position = position;
    for (const auto& item : _items) item->SetPosition(position);
}

// Width and height are taken separately: items of 320x50 and 300x250 give 320x250, a size neither
// has.
Engine::Vec2 MultiBannerAd::Size() const {
    Engine::Vec2 size{};
    for (const auto& item : _items) {
        auto s = item->Size();
        size.x = std::max(size.x, s.x);
        size.y = std::max(size.y, s.y);
    }
    return size;
}

void MultiBannerAd::SetSize(Engine::Vec2 size) {
    for (const auto& item : _items) item->SetSize(size);
}

void MultiBannerAd::Destroy() {
    // The list is emptied before any item is destroyed, so a call back into the waterfall
    // meanwhile finds no items.
    auto items = std::move(_items);
    _items.clear();
    for (const auto& item : items) item->Destroy();
    _handle.Clear();
    _activeItem.reset();
    _loadedItems.clear();
}

bool MultiBannerAd::IsLoaded() const {
    return std::any_of(_items.begin(), _items.end(), [](const auto& item) { return item->IsLoaded(); });
}

Engine::Task<bool> MultiBannerAd::Load() {
    std::vector<Engine::Task<bool>> loads;
    auto items = _items;
    for (const auto& item : items) {
        // The item on screen counts as false, leaving the answer to the others; if it is the sole
        // item, Load answers false.
        if (_visible && item == _activeItem) {
            loads.push_back(Engine::FromResult(false));  // its banner is on screen
        } else if (HasLoaded(item.get())) {
            loads.push_back(Engine::FromResult(true));
        } else {
            loads.push_back(item->Load());
        }
    }
    return FirstTrue(loads);
}

MultiFullScreenAd::~MultiFullScreenAd() = default;

void MultiFullScreenAd::AddItem(std::shared_ptr<IFullScreenAd> item) {
    if (!item) throw std::invalid_argument("MultiFullScreenAd cannot hold an empty item");
    _items.push_back(item);
    BindForwarding(_handle, *item, *this);
}

bool MultiFullScreenAd::IsLoaded() const {
    return std::any_of(_items.begin(), _items.end(), [](const auto& item) { return item->IsLoaded(); });
}

Engine::Task<bool> MultiFullScreenAd::Load() {
    std::vector<Engine::Task<bool>> loads;
    auto items = _items;
    for (const auto& item : items) {
        // The vector is filled before FirstTrue looks at it, so an item already loaded does not
        // stop the others from loading.
        loads.push_back(item->IsLoaded() ? Engine::FromResult(true) : item->Load());
    }
    return FirstTrue(loads);
}

Engine::Task<AdResult> MultiFullScreenAd::Show() {
    auto items = _items;  // the shows run past any change to the list
    AdResult result = AdResult::Failed;
    for (const auto& item : items) {
        // Any answer but Failed, Capped included, ends the trying, yet the loop runs on for the
        // reload check. If A fails and is not loaded, its reload starts before B is shown. An
        // empty list answers Failed.
        if (result == AdResult::Failed) result = co_await item->Show();
        if (!item->IsLoaded()) {
            std::shared_ptr<IFullScreenAd> reload = item;
            Utils::NoAwait([reload] { return reload->Load(); });
        }
    }
    co_return result;
}

void MultiFullScreenAd::Destroy() {
    auto items = std::move(_items);
    _items.clear();
    for (const auto& item : items) item->Destroy();
    _handle.Clear();
}

}  // namespace Ovra
