/*
 * Gives the catalogue and the purchase links one shared spelling for their ids. StoreHelper builds
 * its items, products and links from these constants, and the store manager uses the resulting
 * texts as lookup keys, so two constants with the same text mean the same entry wherever they meet
 * in one map.
 */
#pragma once
// The ids of store items and balances, and of the products sold for real money. One text may
// name a store item, a balance and a product ("gem_pack_0"; "remove_ads").

namespace Tolvar {

// Mixes item ids with the balances they gain: gem, gold, remove_ads, limited_offer and
// lucky_wheel_ticket are balances. These must not be registered as items too, since the store
// would then expand them as nested items instead of counting them. Balance texts are also keys in
// the saved data, and "gold" is spelled out again in DefaultStoreManager::Load.
struct StoreItemId {
    static constexpr const char* Gem = "gem";
    static constexpr const char* FreeGem = "free_gem";
    static constexpr const char* GemPack0 = "gem_pack_0";
    static constexpr const char* GemPack1 = "gem_pack_1";
    static constexpr const char* GemPack2 = "gem_pack_2";
    static constexpr const char* GemPack3 = "gem_pack_3";
    static constexpr const char* GemPack4 = "gem_pack_4";
    static constexpr const char* GemPack5 = "gem_pack_5";
    static constexpr const char* RemoveAds = "remove_ads";
    static constexpr const char* RemoveAdsPack = "remove_ads_pack";
    static constexpr const char* Gold = "gold";
    static constexpr const char* GoldPack0 = "gold_pack_0";
    static constexpr const char* GoldPack1 = "gold_pack_1";
    static constexpr const char* GoldPack2 = "gold_pack_2";
    static constexpr const char* GoldPack3 = "gold_pack_3";
    static constexpr const char* GoldPack4 = "gold_pack_4";
    static constexpr const char* GoldPack5 = "gold_pack_5";
    static constexpr const char* LimitedOffer = "limited_offer";
    static constexpr const char* LimitedOfferPack = "limited_offer_pack";
    static constexpr const char* LuckyWheelTicketPack0 = "lucky_wheel_ticket_pack_0";
    static constexpr const char* LuckyWheelTicketPack1 = "lucky_wheel_ticket_pack_1";
    static constexpr const char* LuckyWheelTicketPack2 = "lucky_wheel_ticket_pack_2";
    static constexpr const char* LuckyWheelTicket = "lucky_wheel_ticket";
};

// Product ids, which MakeIapItem also extends with its prefix. The lucky wheel texts lack the
// "ticket" of their store items, so only the link table joins the two.
struct IapItemId {
    static constexpr const char* GemPack0 = "gem_pack_0";
    static constexpr const char* GemPack1 = "gem_pack_1";
    static constexpr const char* GemPack2 = "gem_pack_2";
    static constexpr const char* GemPack3 = "gem_pack_3";
    static constexpr const char* GemPack4 = "gem_pack_4";
    static constexpr const char* GemPack5 = "gem_pack_5";
    static constexpr const char* RemoveAds = "remove_ads";
    static constexpr const char* LimitedOffer = "limited_offer";
    static constexpr const char* LuckyWheel0 = "lucky_wheel_pack_0";
    static constexpr const char* LuckyWheel1 = "lucky_wheel_pack_1";
    static constexpr const char* LuckyWheel2 = "lucky_wheel_pack_2";
};

}  // namespace Tolvar
