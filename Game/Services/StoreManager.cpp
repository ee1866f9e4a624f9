/*
 * Holds the player's balances and the registered store items, and carries out purchases and grants
 * on them. Purchase and Grant both run through PurchaseItem, which checks costs for the former
 * only, then lets GrantGains walk the gains down to plain balances. Each balance change goes
 * through ChangeBalance, which clamps, saves and then notifies; Grant additionally rolls the
 * balances back when saving failed. Items can be registered before Initialize, but balances exist
 * only after it: until then reading one gives 0 and changing one throws.
 */
#include "Game/Services/StoreManager.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "Engine/Log.h"
#include "Game/Data/Constant.h"
#include "Game/Services/SavedValue.h"
#include "Game/Services/UnixClock.h"

namespace Tolvar {

DefaultStoreManager::DefaultStoreManager(std::shared_ptr<Ovra::IDataManager> dataManager)
    : _dataManager(std::move(dataManager)) {}

Engine::Task<bool> DefaultStoreManager::Initialize() {
    // The first task is kept and handed to later callers, so the balances are loaded once and a
    // second call cannot overwrite changes made since.
    if (!_initializer.IsValid()) _initializer = RunInitialize();
    return _initializer;
}

Engine::Task<bool> DefaultStoreManager::RunInitialize() {
    co_await _dataManager->Initialize();
    Load();
    co_return true;
}

void DefaultStoreManager::Load() {
    Data defaults;
    // Only a player without readable saved data starts with this gold.
    defaults.balances.emplace("gold", Constant::REWARD_COIN_NEW_USER);
    // An unreadable text is logged and kept aside by the data manager; the defaults stand in.
    _data = std::make_unique<Data>(_dataManager->Get<Data>(Key, std::move(defaults)));
    // No balance is owed: a negative one reads as nothing, the others are kept.
    for (auto& [id, balance] : _data->balances)
        SavedValue::Clamp(Key, "balance \"" + id + "\"", balance, 0, std::numeric_limits<std::int32_t>::max());
}

bool DefaultStoreManager::Save() {
    if (!_data) return false;
    std::string text = _dataManager->Converter().Serialize(Ovra::Json::Write(*_data));
    _dataManager->SetText(Key, text);
    // Reading the text back is how a failed write is noticed; the answer lets Grant decide whether
    // to undo.
    if (_dataManager->GetText(Key) == text) return true;
    Engine::Log::Error("DefaultStoreManager: the balances could not be saved");
    return false;
}

DefaultStoreManager::Data& DefaultStoreManager::RequireData(const char* operation) {
    if (!_data) throw std::logic_error(std::string("DefaultStoreManager::") + operation + " before Initialize");
    return *_data;
}

bool DefaultStoreManager::RegisterItem(std::shared_ptr<IStoreItem> item) {
    if (!item) return false;
    // std::move is only a cast here, so the id is still read from a live item. A duplicate id
    // answers false and the item registered first stays.
    return _items.emplace(item->ItemId(), std::move(item)).second;
}

std::shared_ptr<IStoreItem> DefaultStoreManager::GetItem(const std::string& itemId) const {
    auto it = _items.find(itemId);
    return it == _items.end() ? nullptr : it->second;
}

// The pointer leads into the registered item, with null for an unknown id, so an unknown item can
// be told from one without costs.
const StoreItemPairs* DefaultStoreManager::GetCosts(const std::string& itemId) const {
    auto it = _items.find(itemId);
    return it == _items.end() ? nullptr : &it->second->Costs();
}

const StoreItemPairs* DefaultStoreManager::GetGains(const std::string& itemId) const {
    auto it = _items.find(itemId);
    return it == _items.end() ? nullptr : &it->second->Gains();
}

int DefaultStoreManager::GetBalance(const std::string& itemId) const {
    if (!_data) return 0;
    auto it = _data->balances.find(itemId);
    return it == _data->balances.end() ? 0 : it->second;
}

void DefaultStoreManager::AddBalance(const std::string& itemId, int amount) {
    RequireData("AddBalance");
    ChangeBalance(itemId, amount, false);
}

// Applies one change and answers whether it was saved. With fromPurchase, a balance of 5 changed
// by -8 gives -3 and is raised to 0, while one of -4 changed by -3 stays at -4.
bool DefaultStoreManager::ChangeBalance(const std::string& itemId, std::int64_t change, bool fromPurchase) {
    Data& data = RequireData("AddBalance");
    std::int64_t old = GetBalance(itemId);
    std::int64_t wanted = old + change;
    // A grant never pushes a balance below zero (or further below where it already is).
    if (fromPurchase && change < 0) wanted = std::max(wanted, std::min<std::int64_t>(old, 0));
    std::int32_t balance = ClampToInt32(wanted);
    // Observers get the change that took effect, not the one asked for: 2147483600 + 100 stops at
    // 2147483647, so 47 is reported.
    int applied = ClampToInt32(static_cast<std::int64_t>(balance) - old);
    // Written and saved first: an observer that fails cannot lose the change.
    data.balances[itemId] = balance;
    bool saved = Save();
    Notify([&](const StoreObserver& o) {
        if (o.OnItemBalanceChanged) o.OnItemBalanceChanged(itemId, balance, applied);
    });
    return saved;
}

void DefaultStoreManager::Notify(const std::function<void(const StoreObserver&)>& action) {
    // The ledger has already changed; one observer's failure is logged and the others are
    // still told, so screens never miss a change because of another screen.
    DispatchEvent([&](const StoreObserver& observer) {
        try {
            action(observer);
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
        }
    });
}

bool DefaultStoreManager::CanPurchase(const std::string& itemId) const {
    auto item = GetItem(itemId);
    return item && CanPurchase(*item, 1, 0);
}

// Checks each cost for the given amount, following costs that are items themselves. Changes
// nothing; an item without costs passes.
bool DefaultStoreManager::CanPurchase(const IStoreItem& item, std::int64_t amount, int depth) const {
    // Items that cost each other would otherwise recurse without end.
    if (depth > MaxNesting) {
        Engine::Log::Error("DefaultStoreManager: store item \"" + item.ItemId() + "\" nests too deeply (a cycle?)");
        return false;
    }
    for (const auto& [id, cost] : item.Costs()) {
        // Amounts multiply on the way down: 2 of an item that costs 30 gems need 60 gems. The
        // product is formed in 64 bits, since two 32-bit factors can exceed 32 bits.
        std::int64_t needed = static_cast<std::int64_t>(cost) * amount;
        if (auto nested = GetItem(id)) {
            if (!CanPurchase(*nested, needed, depth + 1)) return false;
        } else if (GetBalance(id) < needed) {
            return false;
        }
    }
    return true;
}

bool DefaultStoreManager::GrantGains(const IStoreItem& item, std::int64_t amount, int depth) {
    if (depth > MaxNesting) {
        Engine::Log::Error("DefaultStoreManager: store item \"" + item.ItemId() + "\" nests too deeply (a cycle?)");
        return false;
    }
    bool saved = true;
    for (const auto& [id, gain] : item.Gains()) {
        std::int64_t granted = static_cast<std::int64_t>(gain) * amount;
        // A registered item takes precedence over a balance of the same id, just as in
        // CanPurchase.
        if (auto nested = GetItem(id)) {
            // The call stands before "&& saved" so that it runs even after an earlier save failed;
            // the other way round, the remaining gains would be skipped.
            saved = GrantGains(*nested, granted, depth + 1) && saved;
        } else {
            saved = ChangeBalance(id, granted, true) && saved;
        }
    }
    return saved;
}

// Sends the started event, then either succeeded or failed, around the granting of the gains.
bool DefaultStoreManager::PurchaseItem(const std::string& itemId, bool checkCosts) {
    Notify([&](const StoreObserver& o) {
        if (o.OnItemPurchaseStarted) o.OnItemPurchaseStarted(itemId);
    });
    auto item = GetItem(itemId);
    if (item && _data && (!checkCosts || CanPurchase(*item, 1, 0))) {
        bool saved = GrantGains(*item, 1, 0);
        Notify([&](const StoreObserver& o) {
            if (o.OnItemPurchaseSucceeded) o.OnItemPurchaseSucceeded(itemId);
        });
        // A grant passes on whether everything was saved, which Grant needs for its rollback; a
        // checked purchase answers true once the gains are made.
        return checkCosts ? true : saved;
    }
    Notify([&](const StoreObserver& o) {
        if (o.OnItemPurchaseFailed) o.OnItemPurchaseFailed(itemId);
    });
    return false;
}

bool DefaultStoreManager::Purchase(const std::string& itemId) {
    RequireData("Purchase");
    return PurchaseItem(itemId, true);
}

bool DefaultStoreManager::Grant(const std::string& itemId) {
    Data& data = RequireData("Grant");
    // A full copy, because nested gains may touch several balances.
    auto before = data.balances;
    if (PurchaseItem(itemId, false)) return true;
    // An unknown item changed no balance, so there is nothing to undo.
    if (!GetItem(itemId)) return false;
    // Not saved: undo it in memory too, so that the grant is made exactly once when it is
    // offered again.
    struct Undone {
        std::string id;
        int balance;
        int change;
    };
    // Collected before the balances are put back, as the differences are gone afterwards. A grant
    // that raised 10 to 50 is reported as balance 10, change -40.
    std::vector<Undone> undone;
    for (const auto& [id, balance] : data.balances) {
        auto old = before.find(id);
        int previous = old == before.end() ? 0 : old->second;
        if (balance != previous)
            undone.push_back({id, previous, ClampToInt32(static_cast<std::int64_t>(previous) - balance)});
    }
    data.balances = std::move(before);
    // Some gains may have reached storage before a later save failed, so the old balances are
    // written again.
    Save();
    // Observers hear of the rollback only once memory is restored, so one that asks for the
    // balance sees the old value.
    for (const auto& entry : undone) {
        Notify([&](const StoreObserver& o) {
            if (o.OnItemBalanceChanged) o.OnItemBalanceChanged(entry.id, entry.balance, entry.change);
        });
    }
    return false;
}

}  // namespace Tolvar
