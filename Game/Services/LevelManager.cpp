/*
 * Keeps one progress record in memory and hands the whole of it to the data manager on a change.
 * Initialize has to finish first: it loads the record and brings it into range, and until then the
 * getters and setters throw std::logic_error. The setters reach the record through Get(), which
 * makes that check, and then call Save(). Range checks run only on load, so a setter stores the
 * number it is given.
 */
#include "Game/Services/LevelManager.h"

#include <stdexcept>
#include <string>

#include "Game/Services/SavedValue.h"

namespace Tolvar {

// Differs from a default-built Data in two fields: currentLevel is 1 instead of 0 and showTutorial
// is true instead of false.
DefaultLevelManager::Data DefaultLevelManager::Data::NewPlayer() {
    Data data;
    data.currentLevel = 1;
    data.showTutorial = true;
    data.newbieRewarded = false;
    data.mode = PlayMode::Campaign;
    data.currentBossLevel = 1;
    data.currentZombieLevel = 1;
    data.countShowNewbieDialog = 0;
    return data;
}

DefaultLevelManager::DefaultLevelManager(std::shared_ptr<Ovra::IDataManager> dataManager)
    : _dataManager(std::move(dataManager)) {}

Engine::Task<bool> DefaultLevelManager::Initialize() {
    // The task is kept, so a later call shares the first load instead of replacing _data with a
    // fresh copy.
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultLevelManager::RunInitialize() {
    co_await _dataManager->Initialize();
    // An unreadable record is logged and kept aside by the data manager; the player then
    // starts from the new-player record instead of the start-up failing.
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, Data::NewPlayer()));
    // Corrects the copy in memory only; the corrected values reach the data manager with the next
    // Save().
    InRange(*_data);
    co_return true;
}

void DefaultLevelManager::InRange(Data& data) {
    using SavedValue::Clamp;
    using SavedValue::CounterCeiling;
    // A record without currentLevel has always read 0; boss and zombie levels count from 1.
    Clamp(Key, "currentLevel", data.currentLevel, 0, CounterCeiling);
    // A stored 0 becomes 1, and 2,000,000 becomes 1,000,000.
    Clamp(Key, "currentBossLevel", data.currentBossLevel, 1, CounterCeiling);
    Clamp(Key, "currentZombieLevel", data.currentZombieLevel, 1, CounterCeiling);
    Clamp(Key, "countShowNewbieDialog", data.countShowNewbieDialog, 0, CounterCeiling);
    // A number such as 7 matches no case, so it is logged and becomes Campaign; callers then only
    // meet modes they know.
    switch (data.mode) {
        case PlayMode::Campaign:
        case PlayMode::Boss:
        case PlayMode::Zombie: break;
        default:
            SavedValue::Replaced(Key, "mode", std::to_string(static_cast<std::int32_t>(data.mode)), "Campaign");
            data.mode = PlayMode::Campaign;
    }
}

const DefaultLevelManager::Data& DefaultLevelManager::Get() const {
    if (!_data) throw std::logic_error("DefaultLevelManager used before Initialize");
    return *_data;
}

DefaultLevelManager::Data& DefaultLevelManager::Get() {
    if (!_data) throw std::logic_error("DefaultLevelManager used before Initialize");
    return *_data;
}

// Uses _data without a check, so a caller has to go through Get() first.
void DefaultLevelManager::Save() { _dataManager->Set(Key, *_data); }

void DefaultLevelManager::SetCurrentCampaignLevel(int value) {
    if (Get().currentLevel == value) return;
    _data->currentLevel = value;
    Save();
}

void DefaultLevelManager::SetNewbieRewarded(bool value) {
    Get().newbieRewarded = value;
    Save();
}

void DefaultLevelManager::SetCountShowNewbieDialog(int value) {
    Get().countShowNewbieDialog = value;
    Save();
}

void DefaultLevelManager::SetMode(PlayMode value) {
    Get().mode = value;
    Save();
}

void DefaultLevelManager::SetCurrentBossLevel(int value) {
    Get().currentBossLevel = value;
    Save();
}

void DefaultLevelManager::SetCurrentZombieLevel(int value) {
    Get().currentZombieLevel = value;
    Save();
}

void DefaultLevelManager::SetShowTutorial(bool value) {
    Data& data = Get();
    // At level 1 a true is stored as true; from level 2 on it is stored as false.
    data.showTutorial = data.currentLevel < 2 ? value : false;
    Save();
}

}  // namespace Tolvar
