/*
 * Trains one side's units one at a time. An order is paid when placed and appended to a queue
 * whose front is the order in training; Buy starts it at once only if the queue was empty. The
 * kind's record then runs a scheduler timer, whose end comes back through TrainingEnded to
 * OnBuyDone, which drops the front and starts the next order. Each record holds its kind's cost,
 * time, time scale and count of open orders, and reports changes through callbacks that the queue
 * passes on to observers.
 */
#include "Game/Battle/Control/BuySoldierManager.h"

#include <algorithm>
#include <string>

#include "Engine/Log.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/ScheduleManager.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/Constant.h"
#include "Game/Data/SaturatingMath.h"

namespace Tolvar {

namespace {

int PlacesOf(SoldierType type) { return type == SoldierType::Giant ? 4 : 1; }

struct PriceAndTime {
    int cost = 0;
    float time = 0.0f;
};

PriceAndTime PriceOf(const IConfigManager& config, SoldierType type) {
    switch (type) {
        case SoldierType::Miner: return {config.MinerCost(), config.MinerTrainingTime()};
        case SoldierType::Swordmen: return {config.SwordmenCost(), config.SwordmenTrainingTime()};
        case SoldierType::Archer: return {config.ArcherCost(), config.ArcherTrainingTime()};
        case SoldierType::Hoplite: return {config.SpearCost(), config.SpearTrainingTime()};
        case SoldierType::Bombardier: return {config.BombardierCost(), config.BombardierTrainingTime()};
        case SoldierType::Wizard: return {config.WizardCost(), config.WizardTrainingTime()};
        case SoldierType::Giant: return {config.GiantCost(), config.GiantTrainingTime()};
        default: return {};
    }
}

}  // namespace

// ---- one kind's record -------------------------------------------------------------------------

DefaultBuySoldierStats::DefaultBuySoldierStats(IScheduleManager* scheduleManager, int cost, float buyTime)
    : _cost(cost), _scheduleManager(scheduleManager) {
    _buyTime.SetBase(buyTime);
    _buyTime.SetMultiplier(Constant::DEFAULT_BUY_MULTIPLIER);
}

DefaultBuySoldierStats::~DefaultBuySoldierStats() = default;

// The scale is stored even when nothing is training, because Buy gives it to the next timer; a
// timer already running gets it at once.
void DefaultBuySoldierStats::SetTimeScale(float scale) {
    if (ApproximatelyEqual(_timeScale, scale)) return;
    _timeScale = scale;
    if (!_scheduleManager) return;
    if (IScheduleManager::IEntry* entry = _scheduleManager->GetEntry(_idBuy)) {
        Engine::Log::Info("time scale " + std::to_string(scale));
        entry->SetTimeScale(scale);
    }
}

// Listeners get the difference, so going from 3 to 0 reports -3, and they already read the new
// count when called. Setting the same count is silent.
void DefaultBuySoldierStats::SetProcessingCount(int count) {
    if (count == _processingCount) return;
    const int difference = count - _processingCount;
    _processingCount = count;
    if (_processingCountChanged) _processingCountChanged(difference);
}

// With no timer running the full buy time is answered, so an idle record looks finished rather
// than just begun.
float DefaultBuySoldierStats::ElapsedBuyTime() const {
    if (_scheduleManager)
        if (IScheduleManager::IEntry* entry = _scheduleManager->GetEntry(_idBuy)) return entry->ElapsedTime();
    return _buyTime.Value();
}

void DefaultBuySoldierStats::Buy() {
    if (_buyBegin) _buyBegin();
    if (!_scheduleManager) return;
    _idBuy = _scheduleManager->ScheduleOnce(_buyTime.Value(), [this] { TrainingEnded(); });
    if (IScheduleManager::IEntry* entry = _scheduleManager->GetEntry(_idBuy)) entry->SetTimeScale(_timeScale);
}

void DefaultBuySoldierStats::TrainingEnded() {
    // The manager may start the next order on this very record here; that timer keeps running.
    if (_buyDone) _buyDone();
    // The count is read afresh after the callback: with 2 open orders, a listener that buys one
    // more makes it 3, and 2 remain.
    SetProcessingCount(_processingCount - 1);
}

// Stops only the timer and answers true whether or not one ran; queue, count and money are left to
// the manager.
bool DefaultBuySoldierStats::CancelBuy() {
    if (_scheduleManager) _scheduleManager->Clear(_idBuy);
    return true;
}

// ---- the queue ---------------------------------------------------------------------------------

DefaultBuySoldierManager::DefaultBuySoldierManager(IEntityManager& entityManager) : _entityManager(entityManager) {
    const IConfigManager* config = entityManager.ConfigManager();
    IScheduleManager* scheduler = entityManager.ScheduleManager();
    if (!config) Engine::Log::Error("training queue: the battle has no stat sheet; every unit is free and instant");
    if (!scheduler) Engine::Log::Error("training queue: the battle has no scheduler; nothing will be trained");
    for (size_t i = 0; i < TrainableKinds.size(); ++i) {
        const SoldierType type = TrainableKinds[i];
        const PriceAndTime price = config ? PriceOf(*config, type) : PriceAndTime{};
        auto record = std::make_unique<DefaultBuySoldierStats>(scheduler, price.cost, price.time);
        record->SetBuyBegin([this, type] {
            DispatchEvent([type](const BuySoldierObserver& o) {
                if (o.OnBuyBegin) o.OnBuyBegin(type);
            });
        });
        record->SetBuyDone([this, type] { OnBuyDone(type); });
        record->SetProcessingCountChanged([this, type](int difference) {
            DispatchEvent([type, difference](const BuySoldierObserver& o) {
                if (o.OnProcessingCountChanged) o.OnProcessingCountChanged(type, difference);
            });
        });
        // Record looks this array up by the kind's enum value, so TrainableKinds[i] must be the
        // kind whose value is i.
        _dict[i] = std::move(record);
    }
}

DefaultBuySoldierManager::~DefaultBuySoldierManager() {
    // Trainings still running must not call back into a queue that is gone.
    for (auto& record : _dict) record->CancelBuy();
}

DefaultBuySoldierStats* DefaultBuySoldierManager::Record(SoldierType type) const {
    if (!IsTrainable(type)) return nullptr;
    return _dict[static_cast<size_t>(type)].get();
}

IBuySoldierStats* DefaultBuySoldierManager::GetBuyer(SoldierType type) { return Record(type); }

// A Giant takes four places, so with 3 left it is refused while any other kind still fits.
bool DefaultBuySoldierManager::EnoughSpaceToBuy(SoldierType type) {
    const int used = _factionManager ? _factionManager->CountSoldier() : 0;
    return Constant::SOLDIER_SPACE - used >= PlacesOf(type);
}

// All checks come before the first change, so a refused order costs nothing and leaves the queue
// as it was.
IBuySoldierManager::BuyResult DefaultBuySoldierManager::Buy(SoldierType type) {
    DefaultBuySoldierStats* record = Record(type);
    if (!record || !_factionManager) return BuyResult::NoBuyer;
    if (_factionManager->Money() < record->Cost()) return BuyResult::NotEnoughCoin;
    if (!EnoughSpaceToBuy(type)) return BuyResult::NotEnoughSpace;

    _factionManager->SetMoney(SaturatingMath::Subtract(_factionManager->Money(), record->Cost()));
    record->SetProcessingCount(record->ProcessingCount() + 1);
    _pendingOders.push_back(type);
    DispatchEvent([type](const BuySoldierObserver& o) {
        if (o.RegisterOrder) o.RegisterOrder(type);
    });
    if (_pendingOders.size() == 1) SetCurrentOrder(type);
    return BuyResult::Success;
}

// Setting the order that is already current does nothing, so none must be set first to start the
// same kind twice in a row. Setting none does not stop the timer; the record's CancelBuy does
// that.
void DefaultBuySoldierManager::SetCurrentOrder(std::optional<SoldierType> order) {
    if (order == _currentOrder) return;
    _currentOrder = order;
    if (order)
        if (DefaultBuySoldierStats* record = Record(*order)) record->Buy();
}

// Observers are told while the finished order is still at the front, so an order they place now
// finds a longer queue and waits instead of starting alongside. With two Archers in a row,
// clearing the current order is what lets the second start.
void DefaultBuySoldierManager::OnBuyDone(SoldierType type) {
    DispatchEvent([type](const BuySoldierObserver& o) {
        if (o.OnBuySuccess) o.OnBuySuccess(type);
    });
    SetCurrentOrder(std::nullopt);
    if (!_pendingOders.empty()) _pendingOders.erase(_pendingOders.begin());
    if (!_pendingOders.empty()) SetCurrentOrder(_pendingOders.front());
}

// The latest order of the kind is taken back, so an earlier one keeps its place: Archer, Miner,
// Archer becomes Archer, Miner and the running training goes on.
void DefaultBuySoldierManager::CancelBuy(SoldierType type) {
    DefaultBuySoldierStats* record = Record(type);
    if (!record || record->ProcessingCount() <= 0) return;
    record->SetProcessingCount(record->ProcessingCount() - 1);
    if (_factionManager) _factionManager->SetMoney(SaturatingMath::Add(_factionManager->Money(), record->Cost()));

    auto last = std::find(_pendingOders.rbegin(), _pendingOders.rend(), type);
    if (last == _pendingOders.rend()) return;
    const auto position = std::next(last).base();
    const bool wasFirst = position == _pendingOders.begin();
    _pendingOders.erase(position);
    DispatchEvent([type](const BuySoldierObserver& o) {
        if (o.CancelOrder) o.CancelOrder(type);
    });

    if (_pendingOders.empty()) {
        SetCurrentOrder(std::nullopt);
        record->CancelBuy();
    } else if (wasFirst) {
        // Found from the back and still first, this was the only order of its kind, so the next
        // one belongs to another record with its own timer.
        SetCurrentOrder(std::nullopt);
        record->CancelBuy();
        SetCurrentOrder(_pendingOders.front());
    }
}

// Leaves queue, counts and money as they are; Reset clears the first two.
void DefaultBuySoldierManager::EndGame() {
    for (SoldierType type : _pendingOders)
        if (DefaultBuySoldierStats* record = Record(type)) record->CancelBuy();
}

void DefaultBuySoldierManager::BoosterStart(IBoosterInfo& info) {
    if (info.Type() != BoosterType::TrainingHasty) return;
    for (auto& record : _dict) record->SetTimeScale(record->TimeScale() + info.TimeScale());
    const float scale = info.TimeScale();
    DispatchEvent([scale](const BuySoldierObserver& o) {
        if (o.OnTimeScaleChanged) o.OnTimeScaleChanged(scale);
    });
}

void DefaultBuySoldierManager::BoosterEnd(IBoosterInfo& info) {
    if (info.Type() != BoosterType::TrainingHasty) return;
    for (auto& record : _dict) record->SetTimeScale(1.0f);
    DispatchEvent([](const BuySoldierObserver& o) {
        if (o.OnTimeScaleChanged) o.OnTimeScaleChanged(1.0f);
    });
}

// Timers stop and the queue empties before the counts drop, since setting a count calls observers,
// who then find no order left. No money is returned.
void DefaultBuySoldierManager::Reset() {
    for (auto& record : _dict) record->CancelBuy();
    _pendingOders.clear();
    _currentOrder.reset();
    for (auto& record : _dict) {
        record->SetTimeScale(1.0f);
        record->SetProcessingCount(0);
    }
}

}  // namespace Tolvar
