/*
 * Works out what an NPC offers a given player: the quests to list, whether there is any dialogue,
 * the marker over its head and its category label. Nothing is stored; each call asks the player
 * afresh.
 */
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/content/ScriptableQuest.h"

std::vector<const ScriptableQuest*> Npc::QuestsVisibleFor(const Player& player) const {
    std::vector<const ScriptableQuest*> visible;
    for (const ScriptableQuestOffer& offer : quests) {
        if (!offer.quest) continue;
        // An active quest is listed even if it cannot be completed yet. An offer that qualifies
        // both ways is added once.
        if ((offer.acceptHere && player.CanAcceptQuest(*offer.quest)) ||
            (offer.completeHere && player.HasActiveQuest(offer.quest->name)))
            visible.push_back(offer.quest);
    }
    return visible;
}

bool Npc::HasNPCDialogue(const Player& player) const {
    return !teleportTo.empty() || !saleItems.empty() || !QuestsVisibleFor(player).empty() || offersGuildManagement ||
           offersSummonableRevive || offersPlayerWarehouse || offersAuctionHouse || reincarnation.isReincarnation ||
           !advance.empty() || (pedlarShop.isPedlarShop && pedlarSaleItems.Count() > 0) || !TalkBoxs.empty();
}

std::string Npc::QuestMarker(const Player& player) const {
    // All offers are searched for a completable quest first, so "?" wins even if an acceptable one
    // stands earlier in the list.
    for (const ScriptableQuestOffer& offer : quests)
        if (offer.completeHere && offer.quest && player.CanCompleteQuest(offer.quest->name)) return "?";
    for (const ScriptableQuestOffer& offer : quests)
        if (offer.acceptHere && offer.quest && player.CanAcceptQuest(*offer.quest)) return "!";
    return "";
}

std::string Npc::CategoryLabel() const {
    static constexpr const char* names[] = {"none", "potion", "weapon",    "armor",  "teleport",
                                            "bank", "guild",  "alchemist", "auction"};
    const auto index = static_cast<size_t>(npcCategory);
    // The names follow the enum's numeric order; a value past the table gives an empty label
    // instead of a read outside it.
    if (npcCategory == NPCCartegory::none || index >= std::size(names)) return "";
    return std::string("[") + names[index] + "]";
}
