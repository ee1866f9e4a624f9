/*
 * Takes a snapshot of the running game as JSON at a steady pace and replaces the previous file
 * with it. LateUpdate counts the time and calls Write, which collects the scene, services, battle,
 * tutorial, dialogs and buttons. A service, battle or tutorial that is not there leaves its key
 * out, so a reader must treat those keys as optional. Positions are converted from reference to
 * window pixels, and buttons under an ad are dropped using AdOverlay's own test.
 */
#include "App/StateFile.h"

#include "App/AdOverlay.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiDriver.h"
#include "Engine/Video/Video.h"
#include "Engine/World.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/Dialog.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/Tutorial.h"
#include "Game/UI/TutorialDialog.h"
#include "Game/UI/TutorialStep.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

namespace {

constexpr double WriteInterval = 0.2;

// Walks up the parents and puts each name in front, giving for example Menu/Row/Play. The path is
// the key in the buttons object, so of two buttons with the same path the later one replaces the
// earlier.
std::string PathOf(const Engine::Object& object) {
    std::string path = object.Name();
    for (const Engine::Object* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// A value without a known name is written as its number in text form, so the field is a string
// either way.
template <typename E>
std::string NameOf(E value) {
    auto name = Ovra::Json::EnumName(value);
    return name ? std::string(*name) : std::to_string(static_cast<int>(value));
}

const char* StateName(LevelView::State state) {
    switch (state) {
        case LevelView::State::Playing: return "playing";
        case LevelView::State::Completing: return "completing";
        case LevelView::State::Completed: return "completed";
        case LevelView::State::Failing: return "failing";
        case LevelView::State::Failed: return "failed";
    }
    // The switch has no default, which lets a compiler warn when a new state is not handled; a
    // value outside the list ends up here.
    return "unknown";
}

// A missing side gives an empty object, and a side without a statue has no statue key, which
// differs from a statue with zero health.
nlohmann::json SideOf(const IFactionManager* side) {
    nlohmann::json out = nlohmann::json::object();
    if (!side) return out;
    out["money"] = side->Money();
    out["units"] = side->CountSoldier();
    out["order"] = NameOf(side->Mode());
    if (const Statue* statue = side->Statue()) out["statue"] = statue->Health();
    return out;
}

// The battle on screen: which level in which mode, how it stands, and both sides.
nlohmann::json BattleOf(LevelScene& scene) {
    nlohmann::json battle;
    battle["level"] = scene.Level();
    battle["mode"] = LevelScene::ModeName(scene.Mode());
    battle["playing"] = scene.IsPlaying();
    battle["paused"] = scene.IsPaused();
    battle["result"] = scene.HasResult();
    if (LevelView* view = scene.levelView.Get()) {
        battle["state"] = StateName(view->GetState());
        // There is no outcome while the battle is being played, so the key is absent then and not
        // false.
        if (view->GetState() != LevelView::State::Playing) battle["won"] = view->IsWin();
        if (view->LevelConfig()) {
            battle["left"] = SideOf(view->EntityManager().LeftFactionManager());
            battle["right"] = SideOf(view->EntityManager().RightFactionManager());
        }
    }
    return battle;
}

// The tutorial overlay under way: its running step and the speech bubbles it shows.
nlohmann::json TutorialOf(Engine::World& world, Tutorial& tutorial) {
    nlohmann::json out;
    out["name"] = tutorial.GetObject().Name();
    out["step"] = tutorial.CurrentStep();
    out["completed"] = tutorial.IsCompleted();
    for (const auto& handle : tutorial.tutorialSteps)
        if (TutorialStep* step = handle.Get(); step && step->IsRunning()) out["running"] = step->GetObject().Name();
    // Set up as an array first, so that no bubbles are written as an empty list and not as null.
    out["bubbles"] = nlohmann::json::array();
    for (TutorialDialog* bubble : world.FindComponents<TutorialDialog>()) out["bubbles"].push_back(bubble->Content());
    return out;
}

}  // namespace

void StateFile::LateUpdate(double) {
    // Real time: a faster game clock does not write the file more often.
    _sinceWrite += Engine::Host::Current().GetLoop().UnscaledDeltaTime();
    // The counter starts far above the interval, so the first call writes at once. Setting it to
    // zero drops any excess: with frames of 0.15 s the file is written every second frame, or each
    // 0.3 s.
    if (_sinceWrite < WriteInterval) return;
    _sinceWrite = 0;
    Write();
}

void StateFile::Write() {
    Engine::Host& host = Engine::Host::Current();
    Engine::World& world = host.GetWorld();
    nlohmann::json state;
    state["frame"] = host.GetLoop().FrameCount();
    state["scene"] = world.SceneName();
    if (Ovra::ServiceLocator::IsProvided<IStoreManager>()) {
        auto store = Ovra::ServiceLocator::Resolve<IStoreManager>();
        for (const char* id : {"gold", "gem", "lucky_wheel_ticket", "remove_ads"}) state["balances"][id] = store->GetBalance(id);
    }
    if (Ovra::ServiceLocator::IsProvided<ISkinManager>())
        state["skin"] = static_cast<int>(Ovra::ServiceLocator::Resolve<ISkinManager>()->CurrentSkin());
    if (Ovra::ServiceLocator::IsProvided<ILevelManager>())
        state["campaignLevel"] = Ovra::ServiceLocator::Resolve<ILevelManager>()->CurrentCampaignLevel();
    if (LevelScene* scene = world.FindComponent<LevelScene>()) state["battle"] = BattleOf(*scene);
    if (Tutorial* tutorial = world.FindComponent<Tutorial>()) state["tutorial"] = TutorialOf(world, *tutorial);
    state["dialogs"] = nlohmann::json::array();
    for (Dialog* dialog : world.FindComponents<Dialog>())
        state["dialogs"].push_back({{"name", dialog->GetObject().Name()}, {"open", dialog->IsActive()}});

    // Reference pixels to window pixels: the picture is letterboxed into the window.
    Engine::IVideo* video = host.GetVideo();
    // Without video the reference size stands in, which gives a scale of 1 and no offset.
    float w = video ? static_cast<float>(video->PixelWidth()) : Engine::ICanvas::ReferenceWidth;
    float h = video ? static_cast<float>(video->PixelHeight()) : Engine::ICanvas::ReferenceHeight;
    // The smaller ratio makes the whole picture fit, and the space left on the other axis is split
    // into two equal bars. For a 1920 by 1080 reference in a 1600 by 1200 window the scale is
    // 0.833 and the bars are 150 high, so the centre (960, 540) maps to (800, 600).
    float scale = std::min(w / Engine::ICanvas::ReferenceWidth, h / Engine::ICanvas::ReferenceHeight);
    float ox = (w - Engine::ICanvas::ReferenceWidth * scale) / 2, oy = (h - Engine::ICanvas::ReferenceHeight * scale) / 2;
    Engine::UiDriver driver(host);
    nlohmann::json buttons = nlohmann::json::object();
    AdOverlay* overlay = world.FindComponent<AdOverlay>();
    const bool adShown = overlay && overlay->IsShowingFullScreen();
    for (Engine::Button* button : world.FindComponents<Engine::Button>()) {
        const Engine::Object& object = button->GetObject();
        // Buttons that cannot be pressed are left out, so finding a path in the file is itself the
        // sign that it can be pressed.
        if (!driver.CanPress(object)) continue;
        Engine::Vec2 c = Engine::FrameOf(object).Bounds().Center();
        // An advertisement (full screen, or a banner over it) takes the touch: not pressable.
        if (overlay && overlay->TakesPointerAt(c)) continue;
        buttons[PathOf(object)] = {static_cast<int>(ox + c.x * scale), static_cast<int>(oy + c.y * scale)};
    }
    state["buttons"] = std::move(buttons);
    // A test advertisement over the game, and where its close button is.
    if (adShown) {
        // The position is written during the countdown too, so its presence does not mean that a
        // press will already close the ad.
        Engine::Vec2 c = AdOverlay::CloseButtonRect().Center();
        state["ad"] = {{"close", {static_cast<int>(ox + c.x * scale), static_cast<int>(oy + c.y * scale)}}};
    }

    // Written aside and renamed, so a reader never sees half a file.
    std::filesystem::path temp = _file;
    // The suffix keeps the temporary file in the same directory as the target; a rename between
    // file systems could fail.
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename. Otherwise buffered text could still
        // be missing from the file, and some systems refuse to rename an open one.
        std::ofstream out(temp, std::ios::trunc);
        // A file that cannot be opened skips this round only; the next interval tries again.
        if (!out) return;
        out << state.dump(1) << "\n";
    }
    std::error_code ec;
    // The error code form does not throw on a failed rename, so the game goes on with just a
    // warning.
    std::filesystem::rename(temp, _file, ec);
    if (ec) Engine::Log::Warning("state file: cannot write " + _file.string());
}

void AddStateFile(Engine::World& world, const std::filesystem::path& file) {
    Engine::Object& object = world.CreateObject("StateFile");
    object.KeepAcrossLoads();
    object.AddComponent<StateFile>(file);
}

}  // namespace Tolvar
