/*
 * Keeps the ads of a network by ad id and drives their native create and destroy messages. A
 * create request first looks for a held ad, then settles a destroy that was refused earlier, then
 * sends the create message, and stores the guarded wrapper only once the native side has agreed.
 * Destruction runs the other way: the ad calls the closure made by Destroyer, which drops the
 * entry and sends the destroy message. An id whose native destroy failed moves to _orphans and
 * blocks a new create until a later destroy succeeds. Small helpers turn sizes, kinds and replies
 * into names and values.
 */
#include "Runtime/Ads/Networks/AdNetworkCommon.h"

#include <exception>
#include <vector>

#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NativeBannerAd.h"
#include "Runtime/Core/Utils.h"

namespace Ovra {

namespace {

// N is taken from the array, so the range check follows the table's length. With the AdMob names,
// 2 gives "Smart", while 7 or -1 has no entry and comes back as "7" or "-1".
template <typename E, std::size_t N>
std::string NameOf(E value, const char* const (&names)[N]) {
    auto index = static_cast<std::int64_t>(value);
    if (index >= 0 && index < static_cast<std::int64_t>(N)) return names[index];
    return std::to_string(index);
}

}  // namespace

// The names stand in the order of the enumerator values, because the value is the index: a new
// size needs its name at the matching position.
std::string SizeName(AdMobBannerAdSize size) {
    static const char* const names[] = {"Normal", "Large", "Smart", "MediumRectangle"};
    return NameOf(size, names);
}
std::string SizeName(FacebookBannerAdSize size) {
    static const char* const names[] = {"BannerHeight50", "BannerHeight90", "Interstitial", "RectangleHeight250"};
    return NameOf(size, names);
}
std::string SizeName(IronSourceBannerAdSize size) {
    static const char* const names[] = {"Banner", "Large", "Rectangle"};
    return NameOf(size, names);
}
// Only value 0 has a name here; a cast 1 would be logged as "1".
std::string SizeName(UnityBannerAdSize size) {
    static const char* const names[] = {"Normal"};
    return NameOf(size, names);
}

namespace Internal {

// Failing softly matters because the caller has already created the banner natively: an exception
// for a bad reply would leave that banner without an entry in the table, whereas 0 x 0 still gives
// it an object that can be destroyed.
GetBannerAdSizeResponse ReadBannerAdSize(const std::string& reply, ILogger& logger, std::string_view context) {
    try {
        return Json::Deserialize<GetBannerAdSizeResponse>(reply);
    } catch (const std::exception& e) {
        logger.Error(std::string(context) + ": unreadable banner size, taken as 0 x 0: " + LoggablePayload(reply));
        return {};
    }
}

// The task is taken by value, so it lives in the coroutine's own frame while the reply is awaited.
Engine::Task<bool> ReplyIsTrue(Engine::Task<std::string> reply) { co_return Utils::ToBool(co_await reply); }

// Without a default case a compiler can warn about an enumerator that was added but not named; the
// last return covers values outside the enumeration.
const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::AppOpen: return "app-open";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::RewardedInterstitial: return "rewarded interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "unknown";
}

AdTable::AdTable(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                 std::shared_ptr<AdDisplayer> displayer, Tags tags)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _displayer(std::move(displayer)), _tags(std::move(tags)) {}

AdTablePlugin::AdTablePlugin(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                             std::function<void()> destroyer, AdTable::Tags tags)
    : bridge(std::move(bridge)), logger(std::move(logger)), destroyer(std::move(destroyer)) {
    // The parameters hide the members of the same names and were moved from above, hence this->.
    // The table has to be owned by a shared_ptr, since the closures made by Destroyer rely on
    // weak_from_this.
    ads = std::make_shared<AdTable>(this->bridge, this->logger, MediationManager::Instance().AdDisplayer(),
                                    std::move(tags));
}

// The ads go first, while the plug-in is sure to be there; the destroyer may drop the plug-in, so
// nothing may follow it. A second call finds no ads and no destroyer, and only asks again for the
// refused ids.
void AdTablePlugin::Release() {
    ads->DestroyAll();
    RunOnce(destroyer);
}

// The table holds the ad and the ad holds this closure, so a strong pointer back to the table
// would keep both alive for good. Once the table is gone the closure does nothing.
std::function<void()> AdTable::Destroyer(const std::string& adId) {
    std::weak_ptr<AdTable> weak = weak_from_this();
    return [weak, adId] {
        if (auto table = weak.lock()) table->DestroyAd(adId);
    };
}

// An id with no refused destroy costs no message. If "a" was refused before, the destroy of "a" is
// sent again: on "true" it leaves _orphans and the create goes on, otherwise it stays there and
// the caller returns null.
bool AdTable::ClaimId(const std::string& adId) {
    if (!_orphans.contains(adId)) return true;
    if (Utils::ToBool(_bridge->Call(_tags.destroyAd, adId))) {
        _orphans.erase(adId);
        return true;
    }
    _logger->Error(_tags.name + ": id = " + adId + " is still held natively (its destroy was refused); not created");
    return false;
}

std::shared_ptr<IBannerAd> AdTable::CreateBannerAd(const std::string& adId, std::int32_t sizeValue,
                                                   const std::string& sizeName, const std::string& prefix) {
    _logger->Debug(_tags.name + ": CreateBannerAd: id = " + adId + " size = " + sizeName);
    if (auto held = _ads.find(adId); held != _ads.end()) {
        // Both must match: an id held at size 0 and asked for at size 3 gets null, not the smaller
        // banner. The kind test also makes the cast below sure to succeed, as entries of kind
        // Banner are stored by this method only.
        if (held->second.kind == AdKind::Banner && held->second.bannerSize == sizeValue) {
            return std::dynamic_pointer_cast<IBannerAd>(held->second.ad);
        }
        // One native ad per id: a banner of another size (a rectangle) or another kind would
        // share it and show where it should not.
        _logger->Warn(_tags.name + ": CreateBannerAd: id = " + adId + " is held by a " +
                      AdKindName(held->second.kind) + " ad of another size or kind; no ad");
        return nullptr;
    }
    if (!ClaimId(adId)) return nullptr;
    // A refusal leaves no entry behind, so the next request for this id asks the native side
    // afresh.
    if (!Utils::ToBool(_bridge->Call(_tags.createBanner, Json::Serialize(CreateBannerAdRequest{adId, sizeValue})))) {
        return nullptr;
    }
    auto size = ReadBannerAdSize(_bridge->Call(_tags.bannerSize, std::to_string(sizeValue)), *_logger,
                                 _tags.name + ": CreateBannerAd");
    auto banner = std::make_shared<DefaultBannerAd>(prefix, _bridge, _logger, Destroyer(adId), _tags.network, adId,
                                                    size.width, size.height);
    // The time-out is copied into the ad here; a later SetLoadTimeOut on the table does not reach
    // ads already handed out.
    banner->SetLoadTimeOut(_loadTimeOut);
    auto wrapper = std::make_shared<GuardedBannerAd>(banner);
    // The caller and the table share one wrapper, so a repeated request returns the same object
    // and DestroyAll goes through the same guard as the caller would.
    _ads.emplace(adId, Held{AdKind::Banner, sizeValue, wrapper});
    return wrapper;
}

std::shared_ptr<IFullScreenAd> AdTable::CreateFullScreenAd(const std::string& adId, AdKind kind,
                                                           const std::string& createTag, const std::string& prefix,
                                                           AdResultParser parser) {
    _logger->Debug(_tags.name + ": CreateFullScreenAd: id = " + adId);
    if (auto held = _ads.find(adId); held != _ads.end()) {
        // For a held ad the create tag, prefix and parser of this call are ignored; the ad keeps
        // those it was made with.
        if (held->second.kind == kind) return std::dynamic_pointer_cast<IFullScreenAd>(held->second.ad);
        // An interstitial handed out as a rewarded ad would grant rewards for any close.
        _logger->Warn(_tags.name + ": CreateFullScreenAd: id = " + adId + " is held by a " +
                      AdKindName(held->second.kind) + " ad, not a " + AdKindName(kind) + " ad; no ad");
        return nullptr;
    }
    if (!ClaimId(adId)) return nullptr;
    if (!Utils::ToBool(_bridge->Call(createTag, adId))) return nullptr;
    auto ad = std::make_shared<DefaultFullScreenAd>(prefix, _bridge, _logger, _displayer, Destroyer(adId),
                                                    std::move(parser), _tags.network, adId);
    ad->SetLoadTimeOut(_loadTimeOut);
    auto wrapper = std::make_shared<GuardedFullScreenAd>(ad);
    // The banner size is a filler: CreateBannerAd compares the kind first and never gets to it for
    // a full-screen ad.
    _ads.emplace(adId, Held{kind, 0, wrapper});
    return wrapper;
}

// Reached from the ad's own Destroy through its closure. A second call for the same id finds no
// entry and returns false without a message.
bool AdTable::DestroyAd(const std::string& adId) {
    _logger->Debug(_tags.name + ": DestroyAd: id = " + adId);
    auto held = _ads.find(adId);
    if (held == _ads.end()) return false;
    // The object has already let go of its handlers: it must not answer the id again.
    auto dead = std::move(held->second.ad);
    // The pointer was moved out first because erase invalidates the iterator. Holding it until the
    // method ends keeps the ad alive while its own Destroy may still be running further up the
    // stack.
    _ads.erase(held);
    bool destroyed = false;
    // A message that cannot be sent counts as a refusal: the flag stays false and the id is kept
    // below. Nothing derived from std::exception leaves this call, so one failure does not stop
    // DestroyAll halfway.
    try {
        destroyed = Utils::ToBool(_bridge->Call(_tags.destroyAd, adId));
    } catch (const std::exception& e) {
        _logger->Error(_tags.name + ": DestroyAd: id = " + adId + " failed to send: " + e.what());
    }
    if (!destroyed) {
        _logger->Error(_tags.name + ": DestroyAd: id = " + adId + " was refused natively; asked again later");
        _orphans.insert(adId);
    }
    return destroyed;
}

void AdTable::DestroyAll() {
    // Over a copy: each destruction reaches DestroyAd and removes its own entry.
    std::vector<std::shared_ptr<IAd>> held;
    held.reserve(_ads.size());
    for (const auto& [id, entry] : _ads) held.push_back(entry.ad);
    for (const auto& ad : held) ad->Destroy();
    _ads.clear();
    // Also over a copy, as granted ids are erased inside the loop. An id refused a moment ago by
    // the loop above is asked a second time here; one refused again stays in _orphans and is
    // logged.
    for (const auto& adId : std::set<std::string>(_orphans)) {
        try {
            if (Utils::ToBool(_bridge->Call(_tags.destroyAd, adId))) {
                _orphans.erase(adId);
                continue;
            }
        } catch (const std::exception& e) {
            _logger->Error(_tags.name + ": DestroyAd: id = " + adId + " failed to send: " + e.what());
        }
        _logger->Error(_tags.name + ": DestroyAd: id = " + adId + " is still held natively at release");
    }
}

}  // namespace Internal
}  // namespace Ovra
