/*
 * Describes what the game sells and builds the two services that sell it. CreateStoreManager turns
 * the StoreRows table into registered store items; CreateIapManager gathers the real-money
 * products, gives them to an inner purchase manager, wraps that together with the store and links
 * each product to the item it grants. The store has to exist first, because the purchase service
 * is handed it. A new real-money pack therefore needs a product, a row and a link.
 */
#include "Game/Services/StoreHelper.h"

#include <string>
#include <utility>

namespace Tolvar {

namespace {

// The second field is the id behind a fixed prefix: gem_pack_0 becomes tolvar_gem_pack_0. Changing
// an id changes both.
IapItem MakeIapItem(const std::string& id, bool consumable = true) { return IapItem{id, "tolvar_" + id, consumable}; }

// Holds at most one gem price and exactly one gain per item; an item with several of either does
// not fit this table.
struct Row {
    const char* id;
    int gemCost;  // 0: free
    const char* gain;
    int amount;
};

// For example, gold_pack_2 costs 300 gems and gains 10000 gold. Rows are registered from top to
// bottom, and a repeated id would keep only its first row.
constexpr Row StoreRows[] = {
    {StoreItemId::FreeGem, 0, StoreItemId::Gem, 40},
    {StoreItemId::GemPack0, 0, StoreItemId::Gem, 80},
    {StoreItemId::GemPack1, 0, StoreItemId::Gem, 400},
    {StoreItemId::GemPack2, 0, StoreItemId::Gem, 1200},
    {StoreItemId::GemPack3, 0, StoreItemId::Gem, 3000},
    {StoreItemId::GemPack4, 0, StoreItemId::Gem, 6000},
    {StoreItemId::GemPack5, 0, StoreItemId::Gem, 12000},
    {StoreItemId::RemoveAdsPack, 0, StoreItemId::RemoveAds, 1},
    {StoreItemId::LimitedOfferPack, 0, StoreItemId::LimitedOffer, 1},
    {StoreItemId::LuckyWheelTicketPack0, 100, StoreItemId::LuckyWheelTicket, 5},
    {StoreItemId::LuckyWheelTicketPack1, 200, StoreItemId::LuckyWheelTicket, 10},
    {StoreItemId::LuckyWheelTicketPack2, 250, StoreItemId::LuckyWheelTicket, 25},
    {StoreItemId::GoldPack0, 40, StoreItemId::Gold, 1000},
    {StoreItemId::GoldPack1, 200, StoreItemId::Gold, 5000},
    {StoreItemId::GoldPack2, 300, StoreItemId::Gold, 10000},
    {StoreItemId::GoldPack3, 400, StoreItemId::Gold, 20000},
    {StoreItemId::GoldPack4, 600, StoreItemId::Gold, 30000},
    {StoreItemId::GoldPack5, 1200, StoreItemId::Gold, 80000},
};

}  // namespace

std::shared_ptr<DefaultStoreManager> StoreHelper::CreateStoreManager(std::shared_ptr<Ovra::IDataManager> dataManager) {
    auto store = std::make_shared<DefaultStoreManager>(std::move(dataManager));
    for (const Row& row : StoreRows) {
        auto item = std::make_shared<StoreItem>(row.id);
        // An item with gemCost 0 gets no cost entry at all, so its list of costs stays empty.
        if (row.gemCost > 0) item->AddCost(StoreItemId::Gem, row.gemCost);
        item->AddGain(row.gain, row.amount);
        store->RegisterItem(std::move(item));
    }
    return store;
}

std::vector<IapItem> StoreHelper::GetGemPacks() {
    return {MakeIapItem(IapItemId::GemPack0), MakeIapItem(IapItemId::GemPack1), MakeIapItem(IapItemId::GemPack2),
            MakeIapItem(IapItemId::GemPack3), MakeIapItem(IapItemId::GemPack4), MakeIapItem(IapItemId::GemPack5)};
}

// The one product here that is not consumable; the others rely on the default of MakeIapItem.
IapItem StoreHelper::GetRemoveAds() { return MakeIapItem(IapItemId::RemoveAds, false); }

IapItem StoreHelper::GetLimitedOffer() { return MakeIapItem(IapItemId::LimitedOffer); }

std::vector<IapItem> StoreHelper::GetLuckyWheelTicketPacks() {
    return {MakeIapItem(IapItemId::LuckyWheel0), MakeIapItem(IapItemId::LuckyWheel1),
            MakeIapItem(IapItemId::LuckyWheel2)};
}

std::shared_ptr<StoreIapManager> StoreHelper::CreateIapManager(std::shared_ptr<Ovra::ILogManager> logManager,
                                                              std::shared_ptr<IStoreManager> storeManager,
                                                              std::shared_ptr<Native::Store::IPurchasing> purchasing) {
    std::vector<IapItem> items = GetGemPacks();
    items.push_back(GetRemoveAds());
    items.push_back(GetLimitedOffer());
    // The temporary vector lives until the loop ends, so its elements can be moved out. The list
    // now holds 6 + 1 + 1 + 3 = 11 products.
    for (auto& pack : GetLuckyWheelTicketPacks()) items.push_back(std::move(pack));

    auto inner = std::make_shared<DefaultIapManager>(std::move(logManager), std::move(items), std::move(purchasing));
    auto manager = std::make_shared<StoreIapManager>(inner, std::move(storeManager));
    // The two ids of a link may differ: remove_ads leads to remove_ads_pack, and
    // lucky_wheel_pack_0 to lucky_wheel_ticket_pack_0, whose row gains 5 tickets.
    const std::pair<const char*, const char*> links[] = {
        {IapItemId::GemPack0, StoreItemId::GemPack0},
        {IapItemId::GemPack1, StoreItemId::GemPack1},
        {IapItemId::GemPack2, StoreItemId::GemPack2},
        {IapItemId::GemPack3, StoreItemId::GemPack3},
        {IapItemId::GemPack4, StoreItemId::GemPack4},
        {IapItemId::GemPack5, StoreItemId::GemPack5},
        {IapItemId::RemoveAds, StoreItemId::RemoveAdsPack},
        {IapItemId::LimitedOffer, StoreItemId::LimitedOfferPack},
        {IapItemId::LuckyWheel0, StoreItemId::LuckyWheelTicketPack0},
        {IapItemId::LuckyWheel1, StoreItemId::LuckyWheelTicketPack1},
        {IapItemId::LuckyWheel2, StoreItemId::LuckyWheelTicketPack2},
    };
    for (const auto& [product, item] : links) manager->Link(product, item);
    return manager;
}

}  // namespace Tolvar
