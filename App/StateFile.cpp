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
#include "Game/Data/SkinManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/Dialog.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

namespace {

constexpr double WriteInterval = 0.2;

std::string PathOf(const Engine::Object& object) {
    std::string path = object.Name();
    for (const Engine::Object* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

}  // namespace

void StateFile::LateUpdate(double deltaTime) {
    _sinceWrite += deltaTime;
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
    state["dialogs"] = nlohmann::json::array();
    for (Dialog* dialog : world.FindComponents<Dialog>())
        state["dialogs"].push_back({{"name", dialog->GetObject().Name()}, {"open", dialog->IsActive()}});

    // Reference pixels to window pixels: the picture is letterboxed into the window.
    Engine::IVideo* video = host.GetVideo();
    float w = video ? static_cast<float>(video->PixelWidth()) : Engine::ICanvas::ReferenceWidth;
    float h = video ? static_cast<float>(video->PixelHeight()) : Engine::ICanvas::ReferenceHeight;
    float scale = std::min(w / Engine::ICanvas::ReferenceWidth, h / Engine::ICanvas::ReferenceHeight);
    float ox = (w - Engine::ICanvas::ReferenceWidth * scale) / 2, oy = (h - Engine::ICanvas::ReferenceHeight * scale) / 2;
    Engine::UiDriver driver(host);
    nlohmann::json buttons = nlohmann::json::object();
    for (Engine::Button* button : world.FindComponents<Engine::Button>()) {
        const Engine::Object& object = button->GetObject();
        if (!driver.CanPress(object)) continue;
        Engine::Vec2 c = Engine::FrameOf(object).Bounds().Center();
        buttons[PathOf(object)] = {static_cast<int>(ox + c.x * scale), static_cast<int>(oy + c.y * scale)};
    }
    state["buttons"] = std::move(buttons);
    // A test advertisement over the game, and where its close button is.
    if (AdOverlay* overlay = world.FindComponent<AdOverlay>(); overlay && overlay->IsShowingFullScreen()) {
        Engine::Vec2 c = AdOverlay::CloseButtonRect().Center();
        state["ad"] = {{"close", {static_cast<int>(ox + c.x * scale), static_cast<int>(oy + c.y * scale)}}};
    }

    // Written aside and renamed, so a reader never sees half a file.
    std::filesystem::path temp = _file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return;
        out << state.dump(1) << "\n";
    }
    std::error_code ec;
    std::filesystem::rename(temp, _file, ec);
    if (ec) Engine::Log::Warning("state file: cannot write " + _file.string());
}

void AddStateFile(Engine::World& world, const std::filesystem::path& file) {
    Engine::Object& object = world.CreateObject("StateFile");
    object.KeepAcrossLoads();
    object.AddComponent<StateFile>(file);
}

}  // namespace Tolvar
