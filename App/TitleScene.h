#pragma once
// The placeholder title scene shown until the game's own scenes take over. With an ads
// service it shows the banner and lets the player watch a rewarded test advertisement.

#include <memory>
#include <optional>
#include <string>

#include "Engine/Component.h"
#include "Engine/Task.h"
#include "Engine/World.h"
#include "Game/Services/AdsManager.h"

namespace Tolvar {

inline constexpr const char* TitleSceneName = "TitleScene";

// The title's backdrop, texts and the advertisement key.
class TitleScreen : public Engine::Component {
public:
    // The key that starts a rewarded show.
    static constexpr std::int32_t WatchAdKey = 'a';
    // How long the show's answer stays on the title (seconds of real time).
    static constexpr double MessageSeconds = 4.0;
    static constexpr const char* RewardEarned = "Reward earned";

    explicit TitleScreen(std::weak_ptr<IAdsManager> ads = {}) : _ads(std::move(ads)) {}

    // Starts a rewarded show unless one is already running; answers whether it started.
    bool WatchAd();
    bool IsWatching() const { return _show.IsValid() && !_show.IsDone(); }
    // The show's answer while it is on the title, else empty.
    std::string Message() const;

protected:
    int RenderLayer() const override { return -1; }  // the backdrop, under the figures
    void OnEnable() override;
    void OnDisable() override;
    void Update(double deltaTime) override;
    void Render(Engine::ICanvas& canvas) override;

private:
    void Answered();
    void SetBanner(bool visible);

    std::weak_ptr<IAdsManager> _ads;
    Engine::Task<IAdsManager::ShowResult> _show;
    std::string _message;
    bool _success = false;
    double _messageUntil = 0.0;
};

// Registers the title scene with the world; with `ads` the title offers a test advertisement.
void RegisterTitleScene(Engine::World& world, std::weak_ptr<IAdsManager> ads = {});

}  // namespace Tolvar
