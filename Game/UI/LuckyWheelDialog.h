#pragma once
// The lucky wheel: a ticket turns a wheel of eight segments (their prizes, counts and weights
// are the template's); a weighted draw picks the segment before the turn, which stops it under
// the pointer. The prize is claimed single after an interstitial or doubled after a rewarded
// advertisement. A free ticket arrives 8 hours after the last spin; the dialog counts down to
// it, sells tickets in its ticket shop and gives one for a rewarded advertisement.
//
// A ticket buys exactly one prize: a spin starts only from the ready state, and a prize still
// unpaid when the dialog goes (closed during the turn or before the claim) is paid single.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Loop.h"
#include "Engine/Task.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Data/WeightedRandomList.h"
#include "Game/UI/Dialog.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

class LuckyWheelItem;
class ShopTicketLuckyWheelLayer;
class IStoreManager;
class IShopBoosterManager;
class ILuckyWheelManager;
class IAdsManager;

class LuckyWheelDialog : public Dialog {
public:
    enum class RewardType { Gem = 0, Gold = 1, BurnArrow = 2, Thunder = 3, Statue = 4, Nightwing = 5 };
    enum class Result { Cancel = 0 };

    // One segment (template data).
    struct Config {
        Engine::ComponentHandle<LuckyWheelItem> item;
        std::string sprite;
        int amount = 0;
        int weight = 0;
        RewardType type = RewardType::Gem;
    };

    static constexpr int Segments = 8;
    static constexpr float SegmentDegrees = 45.0f;
    static constexpr float FullTurnsDegrees = 1800.0f;
    static constexpr float TurnSeconds = 4.9f;
    static constexpr float TicketCountSeconds = 0.4f;
    static constexpr double CountdownInterval = 1.0;
    // The result page's celebration before the prize is paid.
    static constexpr float ResultSeconds = 1.6f;
    static constexpr const char* FreeSpinPrefix = "FREE SPIN IN ";

    // Set in the template. Segment i is drawn 45 * i degrees clockwise of the pointer while the
    // wheel stands at 0.
    std::vector<Config> configs;
    Engine::ObjectHandle wheelLayer;
    Engine::ObjectHandle highlightLayer;
    Engine::ObjectHandle freeSpinLayer;
    Engine::ObjectHandle watchAdsLayer;
    Engine::ObjectHandle claimLayer;
    Engine::ComponentHandle<Engine::Label> remainTimeText;
    // What celebrates on the result page.
    Engine::ObjectHandle resultAnimation;
    Engine::ObjectHandle resultLayer;
    Engine::ComponentHandle<Engine::Image> resultIconImage;
    Engine::ComponentHandle<Engine::Label> resultAmountText;
    Engine::ComponentHandle<ShopTicketLuckyWheelLayer> shopTicketLayer;
    Engine::ObjectHandle spinLayer;
    Engine::ComponentHandle<Engine::Label> ticketText;

    std::function<void(Result)> DidHideCallback;
    // The draw in [0, 1] that picks a segment; the engine's random source unless set.
    std::function<float()> randomDraw;

    static LuckyWheelDialog* Show(Engine::Object& canvas);

    LuckyWheelDialog();

    // Also the ticket shop's canvas.
    void SetCanvas(Engine::Object* canvas);
    int TicketAmount() const { return _ticketAmount; }
    void SetTicketAmount(int amount);
    void UpdateTicketAmount();

    bool EnableClaimLayer() const { return _enableClaimLayer; }
    void SetEnableClaimLayer(bool enable);
    bool EnableSpinButtonLayer() const { return _enableSpinButtonLayer; }
    void SetEnableSpinButtonLayer(bool enable);
    bool EnableWatchAdsLayer() const { return _enableWatchAdsLayer; }
    void SetEnableWatchAdsLayer(bool enable);
    void UpdateClaimLayer();
    void UpdateFreeLayer();
    void UpdateWatchAdsLayer();

    void Spin();
    void ClaimReward(const Config& config, int multiplier);
    void ShowResultLayer(const Config& config, int multiplier);

    bool IsSpinning() const { return _spinning; }
    // The segment of the last turn.
    std::optional<int> LastResult() const { return _result; }
    // A prize chosen and not yet paid.
    bool HasUnpaidPrize() const { return _unpaid.has_value(); }
    // Puts each segment's prize on its face and rebuilds the weighted draw from `configs`.
    void BuildSegments();

    void Hide(Result result);
    void OnSpinButtonPressed();
    void OnClaimButtonPressed();
    void OnWatchAdsX2RewardButtonPressed();
    void OnWatchAdsGetTicketButtonPressed();
    void OnLuckyWheelShopPressed();
    void OnCloseButtonPressed();

protected:
    std::string ScreenName() const override { return "lucky_wheel_dialog"; }
    void ResolveServices() override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    struct Unpaid {
        Config config;
        int multiplier = 1;
        // The turn has ended (and was counted).
        bool turned = false;
    };

    void RefreshCountdown();
    void OnTicketBalanceChanged(int balance);
    void ShowTicketShop(bool show);
    // The buttons of the ready state: spin with a spin available, else a ticket for an ad.
    void ShowReadyButtons();
    bool IsReady() const;
    int PickSegment();
    void OnTurnEnded(int segment);
    void OnResultShown(int payout);
    // Pays a prize still owed when the dialog goes.
    void SettleUnpaid();
    Engine::Task<void> ClaimSingle();
    Engine::Task<void> ClaimDoubled();
    Engine::Task<void> WatchAdsForTicket();
    void ShowMessage(const std::string& message);

    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IShopBoosterManager> _shopBoosterManager;
    std::shared_ptr<ILuckyWheelManager> _luckyWheelManager;
    std::shared_ptr<IAdsManager> _adsManager;
    bool _spinning = false;
    bool _claiming = false;
    WeightedRandomList<int> _randomItemWeight;
    bool _enableClaimLayer = false;
    bool _enableSpinButtonLayer = false;
    bool _enableWatchAdsLayer = false;
    std::optional<int> _result;
    std::optional<Unpaid> _unpaid;
    // Which showing of the result page may pay (a later one pays only its own prize).
    int _payoutSerial = 0;
    bool _isTimeOut = false;
    Engine::Tween _ticketTween;
    Engine::Tween _turnTween;
    Engine::Tween _resultTween;
    Ovra::ObserverHandle _handle;
    int _ticketAmount = 0;
    Engine::TimerId _countdown = 0;
};

}  // namespace Tolvar
