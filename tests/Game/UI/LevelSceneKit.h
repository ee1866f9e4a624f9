#pragma once
// What the battle screen's tests share, over the lead's UiFixture: an advertising service whose
// shows answer when the test says so, a way into a battle as the switching screens take it,
// and the battle's own test hooks (its end, its sides, its stock of boosters).

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Engine/Task.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/SceneSwitch.h"
#include "tests/Game/UI/UiFixture.h"

namespace TolvarTest {

// Shows answer at once with `answer`, or, while `hold` is set, wait until Answer().
class ScriptedAds final : public Tolvar::IAdsManager {
public:
    Position BannerPosition() const override { return position; }
    void SetBannerPosition(Position p) override {
        position = p;
        ++positionCalls;
    }
    bool IsBannerAdVisible() const override { return visible; }
    void SetBannerAdVisible(bool v) override {
        visible = v;
        ++visibilityCalls;
    }
    Engine::Task<ShowResult> ShowInterstitialAd() override {
        ++interstitials;
        return Show();
    }
    Engine::Task<ShowResult> ShowRewardedAd() override {
        ++rewarded;
        return Show();
    }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}

    // Answers the oldest waiting show; false when none waits.
    bool Answer(ShowResult result) {
        if (pending.empty()) return false;
        auto source = std::move(pending.front());
        pending.pop_front();
        source.TrySetResult(std::move(result));
        return true;
    }
    size_t Waiting() const { return pending.size(); }

    Position position = Position::CenterBottom;
    bool visible = false;
    int positionCalls = 0;
    int visibilityCalls = 0;
    int interstitials = 0;
    int rewarded = 0;
    bool hold = false;
    ShowResult answer{true, std::nullopt};
    std::deque<Engine::TaskCompletionSource<ShowResult>> pending;

private:
    Engine::Task<ShowResult> Show() {
        if (!hold) return Engine::FromResult(answer);
        pending.emplace_back();
        return pending.back().GetTask();
    }
};

class LevelSceneFixture : public UiFixture {
protected:
    static constexpr const char* ClickSound = "32.sfx-click";
    static constexpr const char* AttackSound = "26.attack-button";
    static constexpr const char* BuySound = "19.buy-char";
    static constexpr const char* ClaimSound = "18.claim-reward";
    // A dialog's scale-in or scale-out, with a frame to spare.
    static constexpr double DialogSeconds = 0.3;

    LevelSceneFixture() : ads(std::make_shared<ScriptedAds>()), swapped(std::make_unique<SwappedService<Tolvar::IAdsManager>>(ads)) {}
    ~LevelSceneFixture() override { swapped.reset(); }

    // A battle as the switching screens start one: the saved progress first (campaign level,
    // mode), then the switch and LoadLevel. Answers the new screen, its mission card open.
    Tolvar::LevelScene* StartBattle(int level, Tolvar::PlayMode mode = Tolvar::PlayMode::Campaign,
                                    int campaignLevel = 5) {
        auto levels = Service<Tolvar::ILevelManager>();
        levels->SetCurrentCampaignLevel(campaignLevel);
        levels->SetMode(mode);
        Ovra::Utils::NoAwait([level] { return Tolvar::SceneSwitch::ToLevel(level, 0.3f); });
        EXPECT_TRUE(ui->RunUntil([&] { return Scene() && !Tolvar::SceneSwitch::IsSwitching(); }, 5.0));
        return Scene();
    }

    // The mission card's OK, once it is open; the battle then runs.
    void CloseMission() {
        ui->RunFor(DialogSeconds);
        ASSERT_TRUE(ui->Press("UnlockCharacterDialog/Panel/Ok"));
        ui->RunFor(DialogSeconds);
    }

    Tolvar::LevelScene* Play(int level, Tolvar::PlayMode mode = Tolvar::PlayMode::Campaign, int campaignLevel = 5) {
        Tolvar::LevelScene* scene = StartBattle(level, mode, campaignLevel);
        if (scene) CloseMission();
        return Scene();
    }

    Tolvar::LevelScene* Scene() {
        if (host->GetWorld().SceneName() != "LevelScene") return nullptr;
        return host->GetWorld().FindComponent<Tolvar::LevelScene>();
    }
    Tolvar::LevelView* View() {
        Tolvar::LevelScene* scene = Scene();
        return scene ? scene->levelView.Get() : nullptr;
    }
    Tolvar::IFactionManager* Left() { return View()->EntityManager().LeftFactionManager(); }
    Tolvar::IFactionManager* Right() { return View()->EntityManager().RightFactionManager(); }
    Tolvar::IBuySoldierStats* LeftStats(Tolvar::SoldierType type) {
        return Left()->BuySoldierManager()->GetBuyer(type);
    }

    // Decides the battle; the view reports it after the wait of the cause.
    void Decide(bool win) {
        View()->EntityManager().StateManager()->Complete(win ? Tolvar::Faction::Ally : Tolvar::Faction::Foe,
                                                         Tolvar::CompleteReason::StatueCollapsed);
    }
    // Decides it and runs past the wait (3.1 s for a fallen statue).
    void DecideAndWait(bool win) {
        Decide(win);
        ui->RunFor(3.3);
    }

    void StatueHealth(Tolvar::IFactionManager* side, float health) {
        side->DispatchEvent([health](const Tolvar::FactionObserver& o) {
            if (o.StatueHealthChanged) o.StatueHealthChanged(health);
        });
    }

    template <typename D>
    int Count() {
        return static_cast<int>(host->GetWorld().FindComponents<D>().size());
    }

    // Runs until no scene switch runs and the named scene stands.
    bool ArriveAt(const std::string& scene, double maxSeconds = 10.0) {
        return ui->RunUntil(
            [&] { return host->GetWorld().SceneName() == scene && !Tolvar::SceneSwitch::IsSwitching(); }, maxSeconds);
    }

    // The last "track_play" event with that result ("start", "complete", "fail").
    std::optional<Native::Firebase::Event> LastPlay(const std::string& result) {
        const auto& events = platform->FirebaseApp()->GetAnalytics().RecentEvents();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->name != "track_play") continue;
            for (const auto& p : it->parameters)
                if (auto* text = std::get_if<std::string>(&p.value); p.name == "result" && text && *text == result)
                    return *it;
        }
        return std::nullopt;
    }
    static std::optional<std::int64_t> Number(const Native::Firebase::Event& event, const std::string& name) {
        for (const auto& p : event.parameters)
            if (auto* n = std::get_if<std::int64_t>(&p.value); p.name == name && n) return *n;
        return std::nullopt;
    }
    static std::string Text(const Native::Firebase::Event& event, const std::string& name) {
        for (const auto& p : event.parameters)
            if (auto* t = std::get_if<std::string>(&p.value); p.name == name && t) return *t;
        return {};
    }

    std::shared_ptr<Tolvar::IShopBoosterManager> Stock() { return Service<Tolvar::IShopBoosterManager>(); }
    std::shared_ptr<Tolvar::IStoreManager> Store() { return Service<Tolvar::IStoreManager>(); }
    std::shared_ptr<Tolvar::ILevelManager> Levels() { return Service<Tolvar::ILevelManager>(); }

    std::shared_ptr<ScriptedAds> ads;
    std::unique_ptr<SwappedService<Tolvar::IAdsManager>> swapped;
};

}  // namespace TolvarTest
