/*
 * Plays the ad networks for the desktop: it answers the bridge messages sent under each network's
 * tags, keeps the ads in one table and posts notices back over the bridge. A load, show or
 * initialisation picks its AdBehaviour on arrival, and After carries out the result later.
 * Handlers, delayed actions and the public methods here take Core's mutex on entry, while Core's
 * own methods expect it to be held. One full-screen ad at most is on show at a time; banners are
 * plain state that Screen reports. Delayed actions keep an ad's key and look it up again, as it
 * may be gone by then.
 */
#include "Native/Ads/SimulatedAdNetworks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "Engine/Host.h"
#include "Engine/JsonText.h"
#include "Engine/Log.h"
#include "Engine/Loop.h"
#include "Native/Platform/NativeSide.h"

namespace Native::Ads {

namespace {

// How an ad's notices travel: under its own per-ad tags, or on a network's fixed tags.
enum class Channel { PerAd, IronSourceInterstitial, IronSourceRewarded, UnityPlacement };

constexpr const char* kEmulatorTestDevice = "EMULATOR-TEST-DEVICE-HASH";
constexpr const char* kFacebookTestDevice = "FACEBOOK-TEST-DEVICE-HASH";

// With the default behaviour a failed load travels as {"code":3,"message":"No fill"}.
std::string FailureJson(int code, const std::string& message) {
    return nlohmann::json{{"code", code}, {"message", message}}.dump();
}

// The kinds whose close button waits and whose closing can earn a reward. A placement counts as
// one, so a Unity ad has the wait too.
bool IsRewardKind(const std::string& format) {
    return format == Format::Rewarded || format == Format::RewardedInterstitial || format == Format::Placement;
}

// Wording for the sentence on the full-screen ad; a format without a case here, such as rewarded,
// is shown as it is.
std::string KindText(const std::string& format) {
    if (format == Format::AppOpen) return "app-open";
    if (format == Format::RewardedInterstitial) return "rewarded interstitial";
    if (format == Format::Placement) return "video";
    return format;
}

// Reads {"callback_tag": ..., "message": ...}; false (logged) when it is not that.
bool ReadAsyncRequest(const std::string& payload, const std::string& tag, std::string& callbackTag,
                      std::string& message) {
    auto request = Engine::ParseJsonTextOrDiscarded(payload);
    // A missing message is accepted and read as empty text, while one of another type refuses the
    // whole request. The two output arguments are written only on success.
    if (!request.is_object() || !request.contains("callback_tag") || !request["callback_tag"].is_string() ||
        (request.contains("message") && !request["message"].is_string())) {
        Engine::Log::Error("Simulated ads: malformed asynchronous request under " + tag);
        return false;
    }
    callbackTag = request["callback_tag"].get<std::string>();
    message = request.value("message", std::string());
    return true;
}

// None for a missing key, a value that is no integer (50.0 counts as none) or one beyond a million
// either way. A position plus a size read here therefore stays far inside an int when ClickAt adds
// them.
std::optional<int> ReadInt(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return std::nullopt;
    auto value = it->get<std::int64_t>();
    if (value < -1000000 || value > 1000000) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

struct SimulatedAdNetworks::Core : std::enable_shared_from_this<Core> {
    // One entry of the ad table, made either by a create message or on first use by NetworkAd.
    // Only the first sort fills prefix and tags, because only it has handlers of its own; the
    // second is driven through the network's fixed tags.
    struct Ad {
        std::string network;
        std::string format;
        std::string adId;
        std::string prefix;
        Channel channel = Channel::PerAd;
        bool banner = false;
        bool loaded = false;
        bool loading = false;
        bool visible = false;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // Creation order, by which Screen lists the banners and ClickAt picks between overlapping
        // ones.
        std::uint64_t order = 0;
        std::vector<std::string> tags;
    };
    // The full-screen ad on show, with a copy of the behaviour it was opened under, so settings
    // changed meanwhile do not alter its reward. adId is the id given in the show message, which
    // for ironSource may differ from the empty id in the ad table.
    struct Showing {
        std::string key;
        std::string network;
        std::string format;
        std::string adId;
        double closeEnabledAt = 0.0;
        AdBehaviour behaviour;
        // Tells this show from a later one, so that an auto-close timer left over from an ad
        // closed early cannot end the next ad.
        std::uint64_t serial = 0;
    };
    using Handler = std::function<std::string(Core&, const std::string&)>;

    // Held weakly, so the networks do not keep the native side alive. Once it is gone, the
    // connectivity comes from the settings here and banner sizes from default native settings.
    std::weak_ptr<NativeSide> side;
    std::shared_ptr<MessageBridgeNative> bridge;
    // Not recursive, so nothing that already runs under it, such as a handler or a delayed action,
    // may call a method that locks it again.
    mutable std::mutex mutex;
    AdSimSettings settings;
    std::map<std::string, Ad> ads;
    std::optional<Showing> showing;
    std::set<std::string> initialized;
    std::map<std::string, std::vector<std::string>> testDevices;
    bool testSuite = false;
    bool debugMode = false;
    // The tags of whole networks, kept so that DeregisterAll can take back what RegisterNetwork
    // put in; the tags of single ads are in Ad::tags.
    std::vector<std::string> networkTags;
    std::uint64_t nextSerial = 0;
    std::uint64_t nextOrder = 0;

    // The middle part is "ad" for ads made by a create message and the format for those a network
    // drives by fixed tags. A Unity banner and a Unity placement that are both called home are
    // therefore two entries. The line breaks keep neighbouring parts from running together.
    static std::string Key(const std::string& network, const std::string& space, const std::string& adId) {
        return network + '\n' + space + '\n' + adId;
    }

    // --- plumbing ---

    MessageBridgeNative::SyncHandler Wrap(Handler handler) {
        // The bridge keeps this closure and Core keeps the bridge, so a strong pointer here would
        // tie the two in a cycle until the tag was removed. A message that arrives after Core is
        // gone is answered with empty text.
        std::weak_ptr<Core> weak = weak_from_this();
        return [weak, handler = std::move(handler)](const std::string& message) -> std::string {
            // Declared before the guard, so the mutex is unlocked before this pointer, which may
            // be the last one, lets Core go. The delayed actions in After keep the same order.
            auto core = weak.lock();
            if (!core) return "";
            std::lock_guard guard(core->mutex);
            return handler(*core, message);
        };
    }

    void RegisterNetwork(const std::string& tag, Handler handler) {
        bridge->RegisterHandler(tag, Wrap(std::move(handler)));
        networkTags.push_back(tag);
    }

    void RegisterAd(Ad& ad, const std::string& verb, Handler handler) {
        // Prefix, verb and id are simply joined: AdMobBannerAd, _load_ and b1 give
        // AdMobBannerAd_load_b1. The tag is remembered on the ad so that destroying it can remove
        // the handler.
        auto tag = ad.prefix + verb + ad.adId;
        bridge->RegisterHandler(tag, Wrap(std::move(handler)));
        ad.tags.push_back(tag);
    }

    // Seconds on the engine's clock, or on the system's steady clock without an engine host. The
    // two may count from different starting points, so only differences between readings of the
    // same clock mean anything.
    static double Now() {
        if (Engine::Host::HasCurrent()) return Engine::CurrentLoop().RealTime();
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    // Runs `action` (under the lock) after `seconds` of the engine's unscaled time.
    void After(double seconds, std::function<void(Core&)> action) {
        // Callers hold the mutex while they queue and the action takes it again when it runs, so
        // an action has to start after its caller has let go, even with a delay of 0.
        std::weak_ptr<Core> weak = weak_from_this();
        auto run = [weak, action = std::move(action)] {
            auto core = weak.lock();
            if (!core) return;
            std::lock_guard guard(core->mutex);
            action(*core);
        };
        // Without an engine host the side's user-interface thread does the waiting. With neither
        // of them the action is dropped, and the request that queued it gets no answer.
        if (Engine::Host::HasCurrent()) {
            Engine::CurrentLoop().Delay(seconds).OnDone(run);
        } else if (auto s = side.lock()) {
            s->GetUiThread().PostDelayed(run, seconds);
        }
    }

    // From the user-interface thread, like every native notice.
    void Notify(const std::string& tag, const std::string& message) { bridge->PostToManaged(tag, message, 0.0); }

    AdBehaviour Behaviour(const std::string& network, const std::string& format, const std::string& adId) const {
        return settings.For(network, format, adId);
    }

    // --- connectivity: on or off is the native side's one switch; slow is ours ---

    Connectivity CurrentConnectivity() const {
        // While the side lives its switch alone decides between on and off, and a stored Off
        // counts only after the side is gone. A stored Off with the side on line thus reads as On,
        // and a stored Slow reads as Off while the side is off line.
        auto s = side.lock();
        if (s && !s->Settings().online) return Connectivity::Off;
        if (!s && settings.connectivity == Connectivity::Off) return Connectivity::Off;
        return settings.connectivity == Connectivity::Slow ? Connectivity::Slow : Connectivity::On;
    }
    bool Offline() const { return CurrentConnectivity() == Connectivity::Off; }
    // Differs from AdSimSettings::Delay in that a stored Slow adds nothing while the side is off
    // line. On a slow connection the default load delay of 0.5 becomes 3.5 seconds.
    double Delay(double seconds) const {
        return seconds + (CurrentConnectivity() == Connectivity::Slow ? settings.slowExtraDelay : 0.0);
    }
    // Slow counts as on line for the side, so choosing it also switches the side on.
    void SetConnectivity(Connectivity connectivity) {
        settings.connectivity = connectivity;
        if (auto s = side.lock()) s->SetOnline(connectivity != Connectivity::Off);
    }

    // --- notices by channel ---

    void NotifyLoaded(const Ad& ad) {
        // A per-ad notice has the id in its tag, as in AdMobRewardedAd_onLoaded_r1. ironSource's
        // notices name no ad, since there is one of each kind, and Unity's fixed tag carries the
        // placement's id as the message.
        switch (ad.channel) {
            case Channel::PerAd: Notify(ad.prefix + "_onLoaded_" + ad.adId, ""); break;
            case Channel::IronSourceInterstitial: Notify("IronSourceBridgeOnInterstitialAdLoaded", ""); break;
            case Channel::IronSourceRewarded: Notify("IronSourceBridgeOnRewardedAdLoaded", ""); break;
            case Channel::UnityPlacement: Notify("UnityAdsBridgeOnLoaded", ad.adId); break;
        }
    }

    // A failed Unity load is told to the game by the false on the request's callback tag instead,
    // and a failed ironSource rewarded load is not told at all.
    void NotifyLoadFailed(const Ad& ad, int code, const std::string& message) {
        switch (ad.channel) {
            case Channel::PerAd: Notify(ad.prefix + "_onFailedToLoad_" + ad.adId, FailureJson(code, message)); break;
            case Channel::IronSourceInterstitial:
                Notify("IronSourceBridgeOnInterstitialAdFailedToLoad", FailureJson(code, message));
                break;
            case Channel::IronSourceRewarded:
            case Channel::UnityPlacement: break;  // these networks have no such notice
        }
    }

    // adId is the id from the show message and matters only for Unity, whose notice holds the id
    // and the text but leaves the code out.
    void NotifyShowFailed(const Ad& ad, const std::string& adId, int code, const std::string& message) {
        switch (ad.channel) {
            case Channel::PerAd: Notify(ad.prefix + "_onFailedToShow_" + ad.adId, FailureJson(code, message)); break;
            case Channel::IronSourceInterstitial:
                Notify("IronSourceBridgeOnInterstitialAdFailedToShow", FailureJson(code, message));
                break;
            case Channel::IronSourceRewarded:
                Notify("IronSourceBridgeOnRewardedAdFailedToShow", FailureJson(code, message));
                break;
            case Channel::UnityPlacement:
                Notify("UnityAdsBridgeOnFailedToShow", nlohmann::json{{"ad_id", adId}, {"message", message}}.dump());
                break;
        }
    }

    // The ad is on screen: a network's "opened" (Unity: "started") notice.
    void NotifyOpened(const Ad& ad, const std::string& adId) {
        switch (ad.channel) {
            case Channel::PerAd: Notify(ad.prefix + "_onOpened_" + ad.adId, ""); break;
            case Channel::IronSourceInterstitial: Notify("IronSourceBridgeOnInterstitialAdOpened", ""); break;
            case Channel::IronSourceRewarded: Notify("IronSourceBridgeOnRewardedAdOpened", ""); break;
            case Channel::UnityPlacement: Notify("UnityAdsBridgeOnStarted", adId); break;
        }
    }

    // A click on a Unity placement ends here without a notice.
    void NotifyClicked(const Ad& ad) {
        switch (ad.channel) {
            case Channel::PerAd: Notify(ad.prefix + "_onClicked_" + ad.adId, ""); break;
            case Channel::IronSourceInterstitial: Notify("IronSourceBridgeOnInterstitialAdClicked", ""); break;
            case Channel::IronSourceRewarded: Notify("IronSourceBridgeOnRewardedAdClicked", ""); break;
            case Channel::UnityPlacement: break;
        }
    }

    // The reward travels with the closing: as the text true or false for per-ad reward kinds and
    // for ironSource's rewarded ad, and as a field of Unity's JSON. The other kinds send an empty
    // message, whatever earned says.
    void NotifyClosed(const Ad& ad, const std::string& adId, bool earned) {
        std::string flag = earned ? "true" : "false";
        switch (ad.channel) {
            case Channel::PerAd: Notify(ad.prefix + "_onClosed_" + ad.adId, IsRewardKind(ad.format) ? flag : ""); break;
            case Channel::IronSourceInterstitial: Notify("IronSourceBridgeOnInterstitialAdClosed", ""); break;
            case Channel::IronSourceRewarded: Notify("IronSourceBridgeOnRewardedAdClosed", flag); break;
            case Channel::UnityPlacement:
                Notify("UnityAdsBridgeOnClosed", nlohmann::json{{"ad_id", adId}, {"rewarded", earned}}.dump());
                break;
        }
    }

    // --- ads ---

    Ad& NetworkAd(const std::string& network, const std::string& space, const std::string& format,
                  const std::string& adId, Channel channel) {
        // Finds or makes the entry of an ad that has no create message, so the first message that
        // names it brings it into being, not yet loaded and without handlers of its own. The
        // returned reference stays valid while other ads are added, because a std::map does not
        // move its elements.
        auto key = Key(network, space, adId);
        auto it = ads.find(key);
        if (it == ads.end()) {
            Ad ad;
            ad.network = network;
            ad.format = format;
            ad.adId = adId;
            ad.channel = channel;
            ad.order = nextOrder++;
            it = ads.emplace(key, std::move(ad)).first;
        }
        return it->second;
    }

    void StartLoad(const std::string& key) {
        auto it = ads.find(key);
        if (it == ads.end()) return;
        auto& ad = it->second;
        // Behaviour, connectivity and delay are all settled when the load is asked for, so
        // changing the settings during the wait does not change this load's outcome. With
        // neverAnswer set, the ad is not even marked as loading.
        auto behaviour = Behaviour(ad.network, ad.format, ad.adId);
        if (behaviour.neverAnswer) return;
        bool offline = Offline();
        ad.loading = true;
        After(Delay(behaviour.loadDelay), [key, behaviour, offline](Core& core) {
            // An ad destroyed during the wait is no longer found, and its result is dropped
            // without a notice.
            auto found = core.ads.find(key);
            if (found == core.ads.end()) return;
            auto& loaded = found->second;
            loaded.loading = false;
            if (offline) {
                core.NotifyLoadFailed(loaded, kNetworkErrorCode, kNetworkErrorMessage);
            } else if (!behaviour.fill) {
                core.NotifyLoadFailed(loaded, behaviour.errorCode, behaviour.errorMessage);
            } else {
                loaded.loaded = true;
                core.NotifyLoaded(loaded);
            }
        });
    }

    // ironSource keeps a rewarded ad ready by itself.
    void AutoLoadRewarded() {
        // Called after initialisation, after a rewarded ad closes and when the game asks while
        // none is ready. The test of loaded and loading keeps these from queueing the same load
        // twice. A load that fails ends silently and is tried again only at the next of these
        // calls.
        auto& ad = NetworkAd(Network::IronSource, Format::Rewarded, Format::Rewarded, "", Channel::IronSourceRewarded);
        if (ad.loaded || ad.loading) return;
        auto behaviour = Behaviour(Network::IronSource, Format::Rewarded, "");
        if (behaviour.neverAnswer) return;
        bool offline = Offline();
        ad.loading = true;
        auto key = Key(Network::IronSource, Format::Rewarded, "");
        After(Delay(behaviour.loadDelay), [key, behaviour, offline](Core& core) {
            auto found = core.ads.find(key);
            if (found == core.ads.end()) return;
            found->second.loading = false;
            if (offline || !behaviour.fill) return;
            found->second.loaded = true;
            core.NotifyLoaded(found->second);
        });
    }

    // Only picks the behaviour now; whether the ad can be shown is tested in the queued action,
    // against the state at that moment. An ad loaded or destroyed in between is judged as it is
    // then.
    void StartShow(const std::string& key, const std::string& shownId) {
        auto it = ads.find(key);
        if (it == ads.end()) return;
        // Looked up by the id in the show message, so ironSource's single ads can behave
        // differently for each id they are shown under, although their table entries have none.
        auto behaviour = Behaviour(it->second.network, it->second.format, shownId);
        if (behaviour.neverAnswer) return;
        After(0.0, [key, shownId, behaviour](Core& core) {
            auto found = core.ads.find(key);
            if (found == core.ads.end()) return;
            auto& ad = found->second;
            // The order of the tests decides which error is told: an ad that is not loaded, asked
            // for while another is on show, fails as busy with code 5 and not with code 4.
            if (core.showing) {
                core.NotifyShowFailed(ad, shownId, kBusyErrorCode, kBusyErrorMessage);
            } else if (!ad.loaded) {
                core.NotifyShowFailed(ad, shownId, kNotLoadedErrorCode, kNotLoadedErrorMessage);
            } else if (behaviour.failShow) {
                core.NotifyShowFailed(ad, shownId, behaviour.showErrorCode, behaviour.showErrorMessage);
            } else {
                // Showing uses the ad up, so it has to be loaded again before the next show. The
                // failures above leave loaded as it was, and a later try can still succeed.
                ad.loaded = false;
                // Only reward kinds wait, and a negative setting counts as no wait. With the
                // default of 5, an ad opened at 100.0 on Now's clock can be closed from 105.0 on.
                double closeDelay = IsRewardKind(ad.format) ? std::max(0.0, behaviour.rewardedCloseDelay) : 0.0;
                std::uint64_t serial = ++core.nextSerial;
                core.showing = Showing{key, ad.network, ad.format, shownId, Now() + closeDelay, behaviour, serial};
                core.NotifyOpened(ad, shownId);
                if (behaviour.clickOnShow) core.NotifyClicked(ad);
                if (behaviour.autoCloseAfter) {
                    // The longer delay wins: autoCloseAfter 2 with a close delay of 5 closes after
                    // 5 seconds. The close is forced because the timer and Now may differ by a
                    // fraction, and an unforced try that came a moment early would be refused and
                    // not repeated.
                    core.After(std::max(*behaviour.autoCloseAfter, closeDelay), [serial](Core& later) {
                        if (later.showing && later.showing->serial == serial) later.Close(true);
                    });
                }
            }
        });
    }

    // Ends the show on screen; `force` skips the close button's wait.
    bool Close(bool force) {
        if (!showing) return false;
        if (!force && Now() < showing->closeEnabledAt) return false;
        // Moved out first, because the reset destroys the stored value while its key, id and
        // behaviour are still needed below.
        auto shown = std::move(*showing);
        showing.reset();
        // Looks at the kind and the behaviour, not at the time waited. That holds for a forced
        // close too, since its one caller, the auto-close timer, has already waited at least as
        // long as the close button.
        bool earned = IsRewardKind(shown.format) && shown.behaviour.rewardEarned;
        if (auto it = ads.find(shown.key); it != ads.end()) {
            NotifyClosed(it->second, shown.adId, earned);
            // The ad just shown was used up, so ironSource's next rewarded one starts loading at
            // once, after the closed notice has been posted.
            if (it->second.channel == Channel::IronSourceRewarded) AutoLoadRewarded();
        }
        return true;
    }

    std::optional<PixelSize> BannerPixels(const std::string& network, int size) const {
        NativeSettings native;
        // Turns a network's size number into pixels. Fixed sizes scale both sides by the density,
        // while wide ones take the view's full width: AdMob's size 0 at density 2 is 640 by 100,
        // and its size 2 on a tablet with a view 1920 wide is 1920 by 180. A number the network
        // lacks falls out of its switch and gives none, as does a network without a branch here.
        if (auto s = side.lock()) native = s->Settings();
        // A size source, when set, is asked anew on each call. A banner already made keeps the
        // pixels worked out at its creation until a size message changes them.
        PixelSize view = native.viewSizeSource ? native.viewSizeSource() : native.viewSize;
        float density = native.density > 0 ? native.density : 1.0f;
        auto dp = [density](int value) { return static_cast<int>(std::lround(value * density)); };
        auto fixed = [&](int w, int h) { return PixelSize{dp(w), dp(h)}; };
        auto wide = [&](int h) { return PixelSize{view.width, dp(h)}; };
        if (network == Network::AdMob) {
            switch (size) {
                case 0: return fixed(320, 50);
                case 1: return fixed(320, 100);
                case 2: return wide(native.tablet ? 90 : 50);
                case 3: return fixed(300, 250);
            }
        } else if (network == Network::FacebookAds) {
            switch (size) {
                case 0: return wide(50);
                case 1: return wide(90);
                case 2: return view;
                case 3: return wide(250);
            }
        } else if (network == Network::IronSource) {
            switch (size) {
                case 0: return fixed(320, 50);
                case 1: return fixed(320, 90);
                case 2: return fixed(300, 250);
            }
        } else if (network == Network::UnityAds) {
            if (size == 0) return fixed(320, 50);
        }
        return std::nullopt;
    }

    // A native ad behind a create message: per-ad handlers for its own tags.
    std::string CreateAd(const std::string& network, const std::string& format, const std::string& prefix,
                         const std::string& adId, std::optional<int> bannerSize) {
        // All refusals come before the first handler is registered, so a failed create leaves
        // nothing behind.
        if (adId.empty()) {
            Engine::Log::Error("Simulated ads: " + network + " create without an ad id");
            return "false";
        }
        if (Behaviour(network, format, adId).refuseCreate) return "false";
        auto key = Key(network, "ad", adId);
        // The key does not hold the format, so an id can be used once per network: an AdMob banner
        // and an AdMob rewarded ad cannot both be called a1.
        if (ads.contains(key)) {
            Engine::Log::Warning("Simulated ads: " + network + " already has an ad with id " + adId);
            return "false";
        }
        Ad ad;
        ad.network = network;
        ad.format = format;
        ad.adId = adId;
        ad.prefix = prefix;
        ad.channel = Channel::PerAd;
        ad.order = nextOrder++;
        if (bannerSize) {
            auto size = BannerPixels(network, *bannerSize);
            if (!size) {
                Engine::Log::Error("Simulated ads: " + network + " has no banner size " + std::to_string(*bannerSize));
                return "false";
            }
            ad.banner = true;
            ad.width = size->width;
            ad.height = size->height;
        }
        RegisterAd(ad, "_isLoaded_", [key](Core& core, const std::string&) {
            auto it = core.ads.find(key);
            return std::string(it != core.ads.end() && it->second.loaded ? "true" : "false");
        });
        RegisterAd(ad, "_load_", [key](Core& core, const std::string&) {
            core.StartLoad(key);
            return std::string();
        });
        // A banner starts hidden at 0, 0 and has no show message: it appears on Screen once it is
        // both loaded and set visible, in whichever order. The other formats get a show message
        // instead.
        if (ad.banner) {
            RegisterAd(ad, "_setPosition_", [key](Core& core, const std::string& message) {
                auto json = Engine::ParseJsonTextOrDiscarded(message);
                auto x = json.is_object() ? ReadInt(json, "x") : std::nullopt;
                auto y = json.is_object() ? ReadInt(json, "y") : std::nullopt;
                auto it = core.ads.find(key);
                // The position is taken whole or not at all: a readable x with a malformed y
                // changes nothing.
                if (!x || !y) {
                    Engine::Log::Error("Simulated ads: malformed banner position");
                } else if (it != core.ads.end()) {
                    it->second.x = *x;
                    it->second.y = *y;
                }
                return std::string();
            });
            RegisterAd(ad, "_setSize_", [key](Core& core, const std::string& message) {
                auto json = Engine::ParseJsonTextOrDiscarded(message);
                auto width = json.is_object() ? ReadInt(json, "width") : std::nullopt;
                auto height = json.is_object() ? ReadInt(json, "height") : std::nullopt;
                auto it = core.ads.find(key);
                // Negative sizes are refused, though negative positions are allowed, so a banner
                // may lie partly outside the view. Zero is accepted and gives a banner that no tap
                // can hit.
                if (!width || !height || *width < 0 || *height < 0) {
                    Engine::Log::Error("Simulated ads: malformed banner size");
                } else if (it != core.ads.end()) {
                    it->second.width = *width;
                    it->second.height = *height;
                }
                return std::string();
            });
            RegisterAd(ad, "_setVisible_", [key](Core& core, const std::string& message) {
                // Any text other than true hides the banner.
                if (auto it = core.ads.find(key); it != core.ads.end()) it->second.visible = message == "true";
                return std::string();
            });
        } else {
            RegisterAd(ad, "_show_", [key, adId](Core& core, const std::string&) {
                core.StartShow(key, adId);
                return std::string();
            });
        }
        // The handlers above captured the key, not the address of this local ad, so moving it is
        // harmless to them. A message that arrives before this line waits for the mutex and then
        // finds the entry.
        ads.emplace(key, std::move(ad));
        return "true";
    }

    // Reaches only ads made by a create message, because the key is built with their middle part;
    // Unity placements and ironSource's own two ads cannot be destroyed this way. A refusal leaves
    // the ad and its handlers as they were.
    std::string DestroyAd(const std::string& network, const std::string& adId) {
        auto key = Key(network, "ad", adId);
        auto it = ads.find(key);
        if (it == ads.end()) {
            Engine::Log::Warning("Simulated ads: " + network + " has no ad with id " + adId + " to destroy");
            return "false";
        }
        if (Behaviour(network, it->second.format, adId).refuseDestroy) return "false";
        for (const auto& tag : it->second.tags) bridge->RemoveHandler(tag);
        // The show ends without a closed notice and so without a reward. Left in place, it would
        // hold the screen and make other shows fail as busy until it was closed.
        if (showing && showing->key == key) showing.reset();
        ads.erase(it);
        return "true";
    }

    // Expects a request such as {"adId":"b1","adSize":0}. A request that is no object yields no
    // size, so the tests of adId after it run only on an object.
    std::string CreateBanner(const std::string& network, const std::string& prefix, const std::string& message) {
        auto json = Engine::ParseJsonTextOrDiscarded(message);
        auto size = json.is_object() ? ReadInt(json, "adSize") : std::nullopt;
        if (!size || !json.contains("adId") || !json["adId"].is_string()) {
            Engine::Log::Error("Simulated ads: malformed banner request for " + network);
            return "false";
        }
        return CreateAd(network, Format::Banner, prefix, json["adId"].get<std::string>(), *size);
    }

    // The message is the bare size number as text. stoi alone would read 2x as 2, so the count of
    // characters used is compared with the length; text that is no number or too large throws and
    // ends as -1. A refused size is answered with an empty object, not with zeros.
    std::string BannerSize(const std::string& network, const std::string& message) {
        int value = -1;
        try {
            std::size_t used = 0;
            value = std::stoi(message, &used);
            if (used != message.size()) value = -1;
        } catch (const std::exception&) {
            value = -1;
        }
        auto size = value >= 0 ? BannerPixels(network, value) : std::nullopt;
        if (!size) {
            Engine::Log::Error("Simulated ads: " + network + " has no banner size " + message);
            return "{}";
        }
        return nlohmann::json{{"width", size->width}, {"height", size->height}}.dump();
    }

    // Answers an initialisation through its callback tag.
    std::string Initialize(const std::string& network, const std::string& tag, const std::string& payload) {
        std::string callbackTag;
        std::string message;
        // A malformed request and neverAnswer both end without a callback; in the other cases the
        // empty return value is no verdict, and true or false follows on the callback tag.
        if (!ReadAsyncRequest(payload, tag, callbackTag, message)) return "";
        // With format and id empty, only a behaviour set for the whole network or under the
        // all-empty key can match, and otherwise the defaults apply.
        auto behaviour = Behaviour(network, "", "");
        if (behaviour.neverAnswer) return "";
        bool started = behaviour.initializes && !Offline();
        After(Delay(behaviour.initializeDelay), [network, callbackTag, started](Core& core) {
            // The network is marked, and ironSource's first rewarded load is queued, before the
            // game is told, so a game that reacts to the notice already finds both done.
            if (started) {
                core.initialized.insert(network);
                if (network == Network::IronSource) core.AutoLoadRewarded();
            }
            core.Notify(callbackTag, started ? "true" : "false");
        });
        return "";
    }

    // Puts in the fixed tags of all networks. The tags, the prefixes and the JSON field names are
    // the contract with the sender: a tag spelt otherwise finds no handler. The lambdas receive
    // Core from Wrap instead of capturing it, so none of them keeps it alive.
    void RegisterAll() {
        // AdMob
        RegisterNetwork("AdMobBridgeInitialize", [](Core& c, const std::string& m) {
            return c.Initialize(Network::AdMob, "AdMobBridgeInitialize", m);
        });
        RegisterNetwork("AdMobBridgeGetEmulatorTestDeviceHash",
                        [](Core&, const std::string&) { return std::string(kEmulatorTestDevice); });
        // The hashes are only stored for TestDevices to report and change no ad's behaviour;
        // adding one twice lists it twice.
        RegisterNetwork("AdMobBridgeAddTestDevice", [](Core& c, const std::string& m) {
            c.testDevices[Network::AdMob].push_back(m);
            return std::string();
        });
        // No window opens: the flag is set for TestSuiteOpened to report, and it stays set.
        RegisterNetwork("AdMobBridgeOpenTestSuite", [](Core& c, const std::string&) {
            c.testSuite = true;
            return std::string();
        });
        RegisterNetwork("AdMobBridgeCreateBannerAd",
                        [](Core& c, const std::string& m) { return c.CreateBanner(Network::AdMob, "AdMobBannerAd", m); });
        RegisterNetwork("AdMobBridgeGetBannerAdSize",
                        [](Core& c, const std::string& m) { return c.BannerSize(Network::AdMob, m); });
        // These four differ only in format and prefix. Their message is the bare ad id, where a
        // banner's is a JSON object.
        const std::pair<const char*, std::pair<const char*, const char*>> adMobFullScreen[] = {
            {"AdMobBridgeCreateAppOpenAd", {Format::AppOpen, "AdMobAppOpenAd"}},
            {"AdMobBridgeCreateInterstitialAd", {Format::Interstitial, "AdMobInterstitialAd"}},
            {"AdMobBridgeCreateRewardedInterstitialAd", {Format::RewardedInterstitial, "AdMobRewardedInterstitialAd"}},
            {"AdMobBridgeCreateRewardedAd", {Format::Rewarded, "AdMobRewardedAd"}},
        };
        for (const auto& [tag, kind] : adMobFullScreen) {
            std::string format = kind.first;
            std::string prefix = kind.second;
            RegisterNetwork(tag, [format, prefix](Core& c, const std::string& m) {
                return c.CreateAd(Network::AdMob, format, prefix, m, std::nullopt);
            });
        }
        RegisterNetwork("AdMobBridgeDestroyAd", [](Core& c, const std::string& m) { return c.DestroyAd(Network::AdMob, m); });

        // Facebook Audience Network
        RegisterNetwork("FacebookAdsBridgeInitialize", [](Core& c, const std::string& m) {
            return c.Initialize(Network::FacebookAds, "FacebookAdsBridgeInitialize", m);
        });
        RegisterNetwork("FacebookAdsBridgeGetTestDeviceHash",
                        [](Core&, const std::string&) { return std::string(kFacebookTestDevice); });
        RegisterNetwork("FacebookAdsBridgeAddTestDevice", [](Core& c, const std::string& m) {
            c.testDevices[Network::FacebookAds].push_back(m);
            return std::string();
        });
        RegisterNetwork("FacebookAdsBridgeClearTestDevices", [](Core& c, const std::string&) {
            c.testDevices[Network::FacebookAds].clear();
            return std::string();
        });
        RegisterNetwork("FacebookAdsBridgeCreateBannerAd", [](Core& c, const std::string& m) {
            return c.CreateBanner(Network::FacebookAds, "FacebookBannerAd", m);
        });
        RegisterNetwork("FacebookAdsBridgeGetBannerAdSize",
                        [](Core& c, const std::string& m) { return c.BannerSize(Network::FacebookAds, m); });
        RegisterNetwork("FacebookAdsBridgeCreateInterstitialAd", [](Core& c, const std::string& m) {
            return c.CreateAd(Network::FacebookAds, Format::Interstitial, "FacebookInterstitialAd", m, std::nullopt);
        });
        RegisterNetwork("FacebookAdsBridgeCreateRewardedAd", [](Core& c, const std::string& m) {
            return c.CreateAd(Network::FacebookAds, Format::Rewarded, "FacebookRewardedAd", m, std::nullopt);
        });
        RegisterNetwork("FacebookAdsBridgeDestroyAd",
                        [](Core& c, const std::string& m) { return c.DestroyAd(Network::FacebookAds, m); });

        // ironSource: one interstitial and one rewarded ad, driven without ids.
        RegisterNetwork("IronSourceBridgeInitialize", [](Core& c, const std::string& m) {
            return c.Initialize(Network::IronSource, "IronSourceBridgeInitialize", m);
        });
        RegisterNetwork("IronSourceBridgeCreateBannerAd", [](Core& c, const std::string& m) {
            return c.CreateBanner(Network::IronSource, "IronSourceBannerAd", m);
        });
        RegisterNetwork("IronSourceBridgeGetBannerAdSize",
                        [](Core& c, const std::string& m) { return c.BannerSize(Network::IronSource, m); });
        RegisterNetwork("IronSourceBridgeDestroyAd",
                        [](Core& c, const std::string& m) { return c.DestroyAd(Network::IronSource, m); });
        // Asking may make the entry but does not start a load, unlike the rewarded question below:
        // an interstitial is loaded only on request.
        RegisterNetwork("IronSourceBridgeHasInterstitialAd", [](Core& c, const std::string&) {
            auto& ad = c.NetworkAd(Network::IronSource, Format::Interstitial, Format::Interstitial, "",
                                   Channel::IronSourceInterstitial);
            return std::string(ad.loaded ? "true" : "false");
        });
        RegisterNetwork("IronSourceBridgeLoadInterstitialAd", [](Core& c, const std::string&) {
            c.NetworkAd(Network::IronSource, Format::Interstitial, Format::Interstitial, "",
                        Channel::IronSourceInterstitial);
            c.StartLoad(Key(Network::IronSource, Format::Interstitial, ""));
            return std::string();
        });
        RegisterNetwork("IronSourceBridgeShowInterstitialAd", [](Core& c, const std::string& m) {
            // Makes sure the entry exists. Without it a show before any load would find no key and
            // return silently, where now it fails with the not-loaded notice.
            c.NetworkAd(Network::IronSource, Format::Interstitial, Format::Interstitial, "",
                        Channel::IronSourceInterstitial);
            c.StartShow(Key(Network::IronSource, Format::Interstitial, ""), m);
            return std::string();
        });
        RegisterNetwork("IronSourceBridgeHasRewardedAd", [](Core& c, const std::string&) {
            auto& ad = c.NetworkAd(Network::IronSource, Format::Rewarded, Format::Rewarded, "",
                                   Channel::IronSourceRewarded);
            // The answer is the state before the reload. A false also starts a load if none is
            // under way, so repeated asking is what brings an ad after a failed load, there being
            // no load message for this one.
            bool loaded = ad.loaded;
            if (!loaded) c.AutoLoadRewarded();
            return std::string(loaded ? "true" : "false");
        });
        RegisterNetwork("IronSourceBridgeShowRewardedAd", [](Core& c, const std::string& m) {
            c.NetworkAd(Network::IronSource, Format::Rewarded, Format::Rewarded, "", Channel::IronSourceRewarded);
            c.StartShow(Key(Network::IronSource, Format::Rewarded, ""), m);
            return std::string();
        });

        // Unity Ads: placements by id, no create message.
        RegisterNetwork("UnityAdsBridgeInitialize", [](Core& c, const std::string& m) {
            return c.Initialize(Network::UnityAds, "UnityAdsBridgeInitialize", m);
        });
        RegisterNetwork("UnityAdsBridgeSetDebugModeEnabled", [](Core& c, const std::string& m) {
            c.debugMode = m == "true";
            return std::string();
        });
        RegisterNetwork("UnityAdsBridgeCreateBannerAd",
                        [](Core& c, const std::string& m) { return c.CreateBanner(Network::UnityAds, "UnityBannerAd", m); });
        RegisterNetwork("UnityAdsBridgeGetBannerAdSize",
                        [](Core& c, const std::string& m) { return c.BannerSize(Network::UnityAds, m); });
        RegisterNetwork("UnityAdsBridgeDestroyAd",
                        [](Core& c, const std::string& m) { return c.DestroyAd(Network::UnityAds, m); });
        // A placement id is not checked against a list: an unknown one gets a new entry and is
        // answered with false until it has been loaded.
        RegisterNetwork("UnityAdsBridgeHasRewardedAd", [](Core& c, const std::string& m) {
            auto& ad = c.NetworkAd(Network::UnityAds, Format::Placement, Format::Placement, m, Channel::UnityPlacement);
            return std::string(ad.loaded ? "true" : "false");
        });
        RegisterNetwork("UnityAdsBridgeLoadRewardedAd", [](Core& c, const std::string& payload) {
            std::string callbackTag;
            std::string id;
            if (!ReadAsyncRequest(payload, "UnityAdsBridgeLoadRewardedAd", callbackTag, id)) return std::string();
            c.NetworkAd(Network::UnityAds, Format::Placement, Format::Placement, id, Channel::UnityPlacement);
            // Does its own load instead of calling StartLoad, because the outcome has to go to the
            // callback tag of this very request. Each request is answered for itself, even when
            // the placement is already loaded.
            auto behaviour = c.Behaviour(Network::UnityAds, Format::Placement, id);
            if (behaviour.neverAnswer) return std::string();
            bool offline = c.Offline();
            auto key = Key(Network::UnityAds, Format::Placement, id);
            c.After(c.Delay(behaviour.loadDelay), [key, callbackTag, behaviour, offline](Core& core) {
                auto found = core.ads.find(key);
                if (found == core.ads.end()) return;
                // A filled placement sends the loaded notice first and then true on the callback
                // tag. A failure sends just false, so the behaviour's error code and message are
                // not passed on.
                bool filled = !offline && behaviour.fill;
                if (filled) {
                    found->second.loaded = true;
                    core.NotifyLoaded(found->second);
                }
                core.Notify(callbackTag, filled ? "true" : "false");
            });
            return std::string();
        });
        RegisterNetwork("UnityAdsBridgeShowRewardedAd", [](Core& c, const std::string& m) {
            c.NetworkAd(Network::UnityAds, Format::Placement, Format::Placement, m, Channel::UnityPlacement);
            c.StartShow(Key(Network::UnityAds, Format::Placement, m), m);
            return std::string();
        });

        // AdColony: initialisation only.
        RegisterNetwork("AdColonyBridgeInitialize", [](Core& c, const std::string& payload) {
            std::string callbackTag;
            std::string message;
            if (!ReadAsyncRequest(payload, "AdColonyBridgeInitialize", callbackTag, message)) return std::string();
            auto request = Engine::ParseJsonTextOrDiscarded(message);
            bool valid = request.is_object() && request.contains("appId") && request["appId"].is_string() &&
                         request.contains("zoneIds") && request["zoneIds"].is_array();
            // A malformed inner message is still answered, with false after the usual delay,
            // whereas a malformed outer request gets no answer because it offers no tag to reply
            // on. The entries of zoneIds are not looked at.
            if (!valid) Engine::Log::Error("Simulated ads: malformed AdColony initialisation request");
            auto behaviour = c.Behaviour(Network::AdColony, "", "");
            if (behaviour.neverAnswer) return std::string();
            bool started = valid && behaviour.initializes && !c.Offline();
            c.After(c.Delay(behaviour.initializeDelay), [callbackTag, started](Core& core) {
                if (started) core.initialized.insert(Network::AdColony);
                core.Notify(callbackTag, started ? "true" : "false");
            });
            return std::string();
        });
    }

    // The bridge belongs to the side as well and may outlive Core, so both the network tags and
    // those of the ads are taken back. A show in progress ends without a closed notice.
    void DeregisterAll() {
        for (const auto& tag : networkTags) bridge->RemoveHandler(tag);
        networkTags.clear();
        for (auto& [key, ad] : ads) {
            for (const auto& tag : ad.tags) bridge->RemoveHandler(tag);
        }
        ads.clear();
        showing.reset();
    }
};

// The side must not be null, as its bridge is fetched at once. Core has to be owned by a shared
// pointer before RegisterAll runs, since Wrap takes a weak pointer to it, which would be empty
// inside Core's own constructor. The lock covers the whole registration, so a message from another
// thread waits until all tags are in.
SimulatedAdNetworks::SimulatedAdNetworks(std::shared_ptr<NativeSide> side, AdSimSettings settings)
    : _core(std::make_shared<Core>()) {
    _core->side = side;
    _core->bridge = side->MessageBridge();
    _core->settings = std::move(settings);
    std::lock_guard guard(_core->mutex);
    // Only an explicit Off changes the side: by default the side's own switch stands.
    if (_core->settings.connectivity == Connectivity::Off) _core->SetConnectivity(Connectivity::Off);
    _core->RegisterAll();
}

// The guard lets go at the end of the body, before _core is released, so the mutex is not
// destroyed while held. A handler running elsewhere keeps Core alive until it returns, and actions
// still queued find their weak pointer empty once Core is freed.
SimulatedAdNetworks::~SimulatedAdNetworks() {
    std::lock_guard guard(_core->mutex);
    _core->DeregisterAll();
}

// The copy's connectivity is the one in force, not the one stored. If it was taken while the side
// was off line, it says Off even where Slow was set, and handing it back to SetSettings then
// stores Off.
AdSimSettings SimulatedAdNetworks::Settings() const {
    std::lock_guard guard(_core->mutex);
    AdSimSettings settings = _core->settings;
    settings.connectivity = _core->CurrentConnectivity();
    return settings;
}

// Unlike the constructor, this applies On to the side as well, so settings with the connectivity
// left at its default switch the side on line. Loads already waiting and the ad on show keep the
// behaviour they started with.
void SimulatedAdNetworks::SetSettings(AdSimSettings settings) {
    std::lock_guard guard(_core->mutex);
    auto connectivity = settings.connectivity;
    _core->settings = std::move(settings);
    _core->SetConnectivity(connectivity);
}

// Replaces the whole behaviour under exactly this key. Keys are not merged on lookup, so a field
// left untouched here has AdBehaviour's default and not the value set under a wider key.
void SimulatedAdNetworks::SetBehaviour(AdKey key, AdBehaviour behaviour) {
    std::lock_guard guard(_core->mutex);
    _core->settings.Set(std::move(key), std::move(behaviour));
}

void SimulatedAdNetworks::SetConnectivity(Connectivity connectivity) {
    std::lock_guard guard(_core->mutex);
    _core->SetConnectivity(connectivity);
}

// A snapshot made of values, which the caller can use after the lock is gone. The wait is worked
// out afresh at each call, and the close button counts as working once it has reached 0.
AdScreen SimulatedAdNetworks::Screen() const {
    std::lock_guard guard(_core->mutex);
    AdScreen screen;
    if (const auto& shown = _core->showing) {
        double wait = std::max(0.0, shown->closeEnabledAt - Core::Now());
        screen.fullScreen = FullScreenView{
            shown->network,
            shown->format,
            shown->adId,
            kTitle,
            "This is a test advertisement from " + shown->network + " (" + KindText(shown->format) + ").",
            kCloseLabel,
            wait <= 0.0,
            wait,
        };
    }
    // The table is ordered by key, so the banners are sorted by creation, oldest first, to agree
    // with ClickAt. The pointers into the table hold because the lock keeps it unchanged.
    std::vector<const Core::Ad*> banners;
    for (const auto& [key, ad] : _core->ads) {
        if (ad.banner && ad.visible && ad.loaded) banners.push_back(&ad);
    }
    std::sort(banners.begin(), banners.end(), [](const Core::Ad* a, const Core::Ad* b) { return a->order < b->order; });
    for (const auto* ad : banners) {
        screen.banners.push_back(BannerView{ad->network, ad->adId, std::string(kTitle) + " - " + ad->network, ad->x,
                                            ad->y, ad->width, ad->height});
    }
    return screen;
}

// False both when nothing is on show and while the close button still waits; a success posts the
// closed notice, with the reward where one is earned.
bool SimulatedAdNetworks::CloseFullScreen() {
    std::lock_guard guard(_core->mutex);
    return _core->Close(false);
}

// The ad stays on screen and can be clicked again. The answer is true even for a Unity placement,
// although that click sends no notice.
bool SimulatedAdNetworks::ClickFullScreen() {
    std::lock_guard guard(_core->mutex);
    if (!_core->showing) return false;
    if (auto it = _core->ads.find(_core->showing->key); it != _core->ads.end()) _core->NotifyClicked(it->second);
    return true;
}

// Looks at banners alone: a full-screen ad on show does not block the tap here, so the caller has
// to settle which of the two receives it.
bool SimulatedAdNetworks::ClickAt(int x, int y) {
    std::lock_guard guard(_core->mutex);
    // The newest banner is drawn last, so it takes the tap.
    const Core::Ad* hit = nullptr;
    for (const auto& [key, ad] : _core->ads) {
        if (!ad.banner || !ad.visible || !ad.loaded) continue;
        // The right and bottom edges lie outside: a banner at x 100 that is 320 wide takes taps
        // from 100 to 419.
        if (x < ad.x || y < ad.y || x >= ad.x + ad.width || y >= ad.y + ad.height) continue;
        if (!hit || ad.order > hit->order) hit = &ad;
    }
    if (!hit) return false;
    _core->NotifyClicked(*hit);
    return true;
}

// Once true this stays true, because a later initialisation that fails does not take the mark
// away.
bool SimulatedAdNetworks::IsInitialized(const std::string& network) const {
    std::lock_guard guard(_core->mutex);
    return _core->initialized.contains(network);
}

// Searches by fields, not by key, because the key's middle part differs between created ads and
// those driven by fixed tags. ironSource's own two ads are found with an empty id, and an unknown
// ad counts as not loaded.
bool SimulatedAdNetworks::IsLoaded(const std::string& network, const std::string& format,
                                   const std::string& adId) const {
    std::lock_guard guard(_core->mutex);
    for (const auto& [key, ad] : _core->ads) {
        if (ad.network == network && ad.format == format && ad.adId == adId) return ad.loaded;
    }
    return false;
}

// True only for ads made by a create message; a Unity placement is not found here even while it is
// loaded.
bool SimulatedAdNetworks::Exists(const std::string& network, const std::string& adId) const {
    std::lock_guard guard(_core->mutex);
    return _core->ads.contains(Core::Key(network, "ad", adId));
}

// Counts created ads, banners included, and leaves out the entries that NetworkAd makes when a
// message merely names an ad.
std::size_t SimulatedAdNetworks::AdCount(const std::string& network) const {
    std::lock_guard guard(_core->mutex);
    return static_cast<std::size_t>(std::count_if(_core->ads.begin(), _core->ads.end(), [&](const auto& entry) {
        return entry.second.network == network && entry.second.channel == Channel::PerAd;
    }));
}

// In the order they were added. An unknown network gives an empty list and, unlike a lookup with
// [], adds no entry.
std::vector<std::string> SimulatedAdNetworks::TestDevices(const std::string& network) const {
    std::lock_guard guard(_core->mutex);
    auto it = _core->testDevices.find(network);
    return it == _core->testDevices.end() ? std::vector<std::string>{} : it->second;
}

bool SimulatedAdNetworks::TestSuiteOpened() const {
    std::lock_guard guard(_core->mutex);
    return _core->testSuite;
}

// Holds what Unity's last debug message said, where any text but true means off.
bool SimulatedAdNetworks::DebugMode() const {
    std::lock_guard guard(_core->mutex);
    return _core->debugMode;
}

}  // namespace Native::Ads
