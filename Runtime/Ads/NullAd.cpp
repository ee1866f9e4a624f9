/*
 * Simulates ads with a one-second wait and a random outcome, and keeps a banner's geometry by
 * storing its corner, from which the anchored position is worked out on each read.
 */
#include "Runtime/Ads/NullAd.h"

#include "Engine/Host.h"

namespace Ovra {

namespace {

constexpr double WaitSeconds = 1.0;

Engine::Vec2 Times(Engine::Vec2 a, Engine::Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

Engine::Task<bool> NullAd::Load() {
    co_await Engine::Delay(WaitSeconds);
    co_return Engine::CurrentRandom().Range(0, 2) == 0;
}

void NullBannerAd::SetAnchor(Engine::Vec2 anchor) {
    // Moves the corner against the anchor so that Position() stays put: at width 100, going from
    // anchor 0 to 0.5 shifts the corner by -50.
    _position = _position - Times(anchor - _anchor, _size);
    _anchor = anchor;
}

Engine::Vec2 NullBannerAd::Position() const { return _position + Times(_anchor, _size); }

void NullBannerAd::SetPosition(Engine::Vec2 position) { _position = position - Times(_anchor, _size); }

void NullBannerAd::SetSize(Engine::Vec2 size) {
    _position = _position - Times(size - _size, _anchor);
    _size = size;
}

Engine::Task<AdResult> NullFullScreenAd::Show() {
    // Canceled fills two of the eight slots. The bound given to Range must follow the table's
    // length.
    static constexpr AdResult Results[] = {
        AdResult::Failed,         AdResult::Canceled,      AdResult::Completed,  AdResult::NotInitialized,
        AdResult::NotConfigured,  AdResult::Canceled,      AdResult::NoInternet, AdResult::NotLoaded,
    };
    co_await Engine::Delay(WaitSeconds);
    co_return Results[Engine::CurrentRandom().Range(0, 8)];
}

}  // namespace Ovra
