/*
 * Drives one native banner through bridge messages and turns its notices into load answers and
 * observer events. Setters go through BannerAdHelper, which converts anchor-based geometry into a
 * top-left corner and sends it as whole numbers. Load goes through the loader, which holds the
 * pending task until a notice, a send failure, a time-out or Destroy ends it. The three handlers
 * are registered together in the constructor and given back once, by Destroy or the destructor.
 */
#include "Runtime/Ads/NativeBannerAd.h"

#include <cmath>
#include <exception>

#include "Engine/Log.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

namespace {

// Drops the fraction toward zero, so 10.9 gives 10 and -10.9 gives -10. NaN and infinities become
// 0 and large values are clamped, because casting an out-of-range float to an integer is
// undefined. The comparison uses double since float cannot hold 2147483647 exactly.
std::int32_t Truncate(float value) {
    if (!std::isfinite(value)) return 0;
    double truncated = std::trunc(static_cast<double>(value));
    if (truncated > 2147483647.0) return 2147483647;
    if (truncated < -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(truncated);
}

Engine::Vec2 Scale(Engine::Vec2 a, Engine::Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

// --- BannerAdHelper ---

BannerAdHelper::BannerAdHelper(std::shared_ptr<IMessageBridge> bridge, MessageHelper helper, std::int32_t width,
                               std::int32_t height)
    : _bridge(std::move(bridge)),
      _helper(std::move(helper)),
      _size{static_cast<float>(width), static_cast<float>(height)} {}

void BannerAdHelper::PlaceCorner(Engine::Vec2 corner) {
    _bridge->Call(_helper.SetPosition(),
                  Json::Serialize(SetPositionTopLeftRequest{Truncate(corner.x), Truncate(corner.y)}));
    // Keeps the fraction that the message dropped, so rounding does not build up over repeated
    // moves. Stored after the call, so a throwing bridge leaves the old corner in place.
    _position = corner;
}

void BannerAdHelper::SetVisible(bool visible) {
    _bridge->Call(_helper.SetVisible(), Utils::ToString(visible));
    _visible = visible;
}

// Moves the corner so that Position() stays the same. With corner (100, 100), size 320x50 and the
// anchor going from (0, 0) to (0.5, 0.5), the corner becomes (-60, 75), and adding (160, 25) gives
// (100, 100) again. The old anchor is needed for this, so it is replaced last.
void BannerAdHelper::SetAnchor(Engine::Vec2 anchor) {
    PlaceCorner(_position - Scale(anchor - _anchor, _size));
    _anchor = anchor;
}

Engine::Vec2 BannerAdHelper::Position() const { return _position + Scale(_anchor, _size); }

// For position (200, 100), anchor (0.5, 1) and size 320x50, the corner is (40, 50).
void BannerAdHelper::SetPosition(Engine::Vec2 position) { PlaceCorner(position - Scale(_anchor, _size)); }

// Resizes around the anchor point. With anchor (0.5, 0.5), going from 320x50 to 300x250 shifts the
// corner by (10, -100). The shift is worked out from the old size, so _size changes last.
void BannerAdHelper::SetSize(Engine::Vec2 size) {
    PlaceCorner(_position - Scale(size - _size, _anchor));
    _bridge->Call(_helper.SetSize(), Json::Serialize(SetSizeRequest{Truncate(size.x), Truncate(size.y)}));
    _size = size;
}

bool BannerAdHelper::IsLoaded() const { return Utils::ToBool(_bridge->Call(_helper.IsLoaded(), "")); }

void BannerAdHelper::Load() { _bridge->Call(_helper.Load(), ""); }

// --- DefaultBannerAd ---

DefaultBannerAd::DefaultBannerAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge,
                                 std::shared_ptr<ILogger> logger, std::function<void()> destroyer, std::string network,
                                 std::string adId, std::int32_t width, std::int32_t height)
    : _prefix(std::move(prefix)),
      _bridge(std::move(bridge)),
      _destroyer(std::move(destroyer)),
      _logger(std::move(logger)),
      _network(std::move(network)),
      _adId(std::move(adId)),
      _messageHelper(_prefix, _adId),
      _helper(_bridge, _messageHelper, width, height) {
    // The initializers read members because the parameters were moved from; _bridge, _prefix,
    // _adId and _messageHelper must therefore stay declared before _helper.
    _logger->Debug("DefaultBannerAd: constructor: prefix = " + _prefix + " id = " + _adId);
    // Handlers outlive nothing: they check that this ad still exists before touching it.
    std::weak_ptr<const void> alive = LifeToken();
    auto guarded = [this, alive](auto action) {
        return [this, alive, action](const std::string& message) {
            if (!alive.expired()) action(this, message);
        };
    };
    _bridge->RegisterHandler(guarded([](DefaultBannerAd* self, const std::string&) { self->OnLoaded(); }),
                             _messageHelper.OnLoaded());
    // A constructor that throws runs no destructor, so registrations are undone by hand. If the
    // third fails, the inner catch removes the second and the outer one the first; if the second
    // fails, the outer catch alone removes the first.
    try {
        _bridge->RegisterHandler(guarded([](DefaultBannerAd* self, const std::string& message) {
                                     auto failure = ReadFailure(message, *self->_logger, "DefaultBannerAd: OnFailedToLoad");
                                     self->OnFailedToLoad(failure.code, failure.message);
                                 }),
                                 _messageHelper.OnFailedToLoad());
        try {
            _bridge->RegisterHandler(guarded([](DefaultBannerAd* self, const std::string&) { self->OnClicked(); }),
                                     _messageHelper.OnClicked());
        } catch (...) {
            _bridge->DeregisterHandler(_messageHelper.OnFailedToLoad());
            throw;
        }
    } catch (...) {
        _bridge->DeregisterHandler(_messageHelper.OnLoaded());
        throw;
    }
    _handlersRegistered = true;
}

DefaultBannerAd::~DefaultBannerAd() { DeregisterHandlers(); }

void DefaultBannerAd::DeregisterHandlers() noexcept {
    if (!_handlersRegistered) return;
    // Cleared first, so the destructor does nothing after Destroy. Each tag below has its own try,
    // so one failure does not keep the other names taken.
    _handlersRegistered = false;
    for (const auto& tag : {_messageHelper.OnLoaded(), _messageHelper.OnFailedToLoad(), _messageHelper.OnClicked()}) {
        try {
            _bridge->DeregisterHandler(tag);
        } catch (const std::exception& e) {
            Engine::Log::Warning(e.what());
        }
    }
}

std::string DefaultBannerAd::Describe(const char* member) const {
    return std::string("DefaultBannerAd: ") + member + ": prefix = " + _prefix + " id = " + _adId +
           " loading = " + FlagText(_loader.IsProcessing());
}

void DefaultBannerAd::SetVisible(bool visible) {
    // After Destroy the setters send nothing, while the getters go on answering the last stored
    // values.
    if (!_destroyed) _helper.SetVisible(visible);
}
void DefaultBannerAd::SetAnchor(Engine::Vec2 anchor) {
    if (!_destroyed) _helper.SetAnchor(anchor);
}
void DefaultBannerAd::SetPosition(Engine::Vec2 position) {
    if (!_destroyed) _helper.SetPosition(position);
}
void DefaultBannerAd::SetSize(Engine::Vec2 size) {
    if (!_destroyed) _helper.SetSize(size);
}

bool DefaultBannerAd::IsLoaded() const { return !_destroyed && _helper.IsLoaded(); }

Engine::Task<bool> DefaultBannerAd::Load() {
    _logger->Debug(Describe("Load"));
    if (_destroyed) return Engine::FromResult(false);
    return _loader.Process(
        [this] {
            try {
                _helper.Load();
            } catch (const std::exception& e) {
                // A load message that never left can have no answer: end the load now.
                _logger->Error("DefaultBannerAd: Load: prefix = " + _prefix + " id = " + _adId +
                               " failed to send: " + e.what());
                _loader.Resolve(false);
            }
        },
        [this] { OnLoadTimedOut(); });
}

void DefaultBannerAd::OnLoadTimedOut() {
    _logger->Warn("DefaultBannerAd: Load: prefix = " + _prefix + " id = " + _adId + ": " + _loader.TimedOutText());
    DispatchLoadResult(*this, AdLoadResult{_network, false, kLoadTimedOutErrorCode, kLoadTimedOutErrorMessage});
}

void DefaultBannerAd::OnLoaded() {
    _logger->Debug(Describe("OnLoaded"));
    if (_loader.IsProcessing()) {
        // The pending load ends before observers hear of it, so a Load they call from the event
        // starts a new one.
        _loader.Resolve(true);
        DispatchLoadResult(*this, AdLoadResult{_network, true, 0, std::nullopt});
    }
    // Sent even with no load pending, for instance when the notice arrives after the time-out;
    // only the load result is left out then.
    DispatchLoaded(*this);
}

void DefaultBannerAd::OnFailedToLoad(std::int32_t code, const std::string& message) {
    _logger->Debug(Describe("OnFailedToLoad") + " message = " + message);
    // A failure nobody waits for is dropped, so a load already reported as timed out is not
    // reported as failed twice.
    if (!_loader.IsProcessing()) return;
    _loader.Resolve(false);
    DispatchLoadResult(*this, AdLoadResult{_network, false, code, message});
}

void DefaultBannerAd::OnClicked() {
    _logger->Debug("DefaultBannerAd: OnClicked: prefix = " + _prefix + " id = " + _adId);
    DispatchClicked(*this);
}

void DefaultBannerAd::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _logger->Debug("DefaultBannerAd: Destroy: prefix = " + _prefix + " id = " + _adId);
    DeregisterHandlers();
    // A load that can no longer hear its notice ends now.
    _loader.Resolve(false);
    // Moved to a local so that it runs once and stays valid even if it releases this ad; no member
    // is touched after the call.
    auto destroyer = std::move(_destroyer);
    _destroyer = nullptr;
    if (destroyer) destroyer();
}

}  // namespace Ovra::Internal
