#pragma once
// Waterfalls: one format drawing on several ads in a fixed order of preference. Each is an ad
// of its kind, so the layers above cannot tell it from a single ad. Items are added once, in
// order of preference, before use; a waterfall owns its items.

#include <memory>
#include <set>
#include <vector>

#include "Runtime/Ads/IAd.h"

namespace Ovra {

class MultiBannerAd final : public ObserverManager<AdObserver>,
                            public virtual IBannerAd,
                            public IMultiAd<IBannerAd> {
public:
    MultiBannerAd() = default;
    ~MultiBannerAd() override;

    bool IsVisible() const override { return _visible; }
    // Shows the best loaded item only, and asks every item never loaded to load.
    void SetVisible(bool visible) override;
    Engine::Vec2 Anchor() const override { return _anchor; }
    void SetAnchor(Engine::Vec2 anchor) override;
    Engine::Vec2 Position() const override { return _position; }
    void SetPosition(Engine::Vec2 position) override;
    // The largest width and the largest height among the items.
    Engine::Vec2 Size() const override;
    void SetSize(Engine::Vec2 size) override;
    void Destroy() override;
    bool IsLoaded() const override;
    // Loads every item at once; true at the first item that answers true.
    Engine::Task<bool> Load() override;
    // The item takes the waterfall's visibility; an anchor, position or size set before is not
    // applied to it.
    void AddItem(std::shared_ptr<IBannerAd> item) override;

    const std::shared_ptr<IBannerAd>& ActiveItem() const { return _activeItem; }
    const std::vector<std::shared_ptr<IBannerAd>>& Items() const { return _items; }

private:
    void Invalidate();
    bool HasLoaded(const IBannerAd* item) const { return _loadedItems.count(item) > 0; }

    bool _visible = false;
    Engine::Vec2 _anchor{};
    Engine::Vec2 _position{};
    std::vector<std::shared_ptr<IBannerAd>> _items;
    ObserverHandle _handle;
    std::shared_ptr<IBannerAd> _activeItem;
    // Items that have reported a load once; only grows.
    std::set<const IBannerAd*> _loadedItems;
};

class MultiFullScreenAd final : public ObserverManager<AdObserver>,
                                public virtual IFullScreenAd,
                                public IMultiAd<IFullScreenAd> {
public:
    MultiFullScreenAd() = default;
    ~MultiFullScreenAd() override;

    // Tries the items in order until one answers anything but Failed; afterwards every item
    // that is not loaded begins to reload.
    Engine::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() const override;
    Engine::Task<bool> Load() override;
    void AddItem(std::shared_ptr<IFullScreenAd> item) override;

    const std::vector<std::shared_ptr<IFullScreenAd>>& Items() const { return _items; }

private:
    std::vector<std::shared_ptr<IFullScreenAd>> _items;
    ObserverHandle _handle;
};

}  // namespace Ovra
