/*
 * Tests the bot's script against the server and clients of the RoadWorld fixture. Each test makes
 * a road, puts a Bot on the same object, lets the road end first and only then lets time pass for
 * the bot's own steps or bounds. The results are read from the bot's step, its JSON summary and
 * the server's copies of the players.
 */
#include "tools/bot/Bot.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/road/RoadWorld.h"
#include "tools/bot/BotPopup.h"

namespace {

class BotTest : public RoadWorld {
protected:
    // Takes the manager of the newest client, so call it right after the Road call it belongs to,
    // before making another road.
    Bot& BotFor(ClientRoad& road, engine::Vector2 walkTo) {
        auto& bot = road.GetGameObject().AddComponent<Bot>();
        bot.road = &road;
        bot.manager = clients.back().manager;
        bot.options.walkTo = walkTo;
        bot.options.stepSeconds = 10;
        return bot;
    }
};

TEST_F(BotTest, TwoBotsWalkWhereTheServerAcceptsSeeEachOtherAndAStepWithoutAMonsterEndsAtItsBound) {
    if (!server) return;
    ClientRoad& roadA = Road("bot-a", "Ara");
    Bot& a = BotFor(roadA, {13, 3});
    ClientRoad& roadB = Road("bot-b", "Bom");
    Bot& b = BotFor(roadB, {15, 4});
    // The stand-in answers in real time: the roads first, without time passing.
    ASSERT_TRUE(Ends(roadA) && Ends(roadB));
    ASSERT_EQ(roadA.step(), ClientRoad::Step::InWorld) << roadA.failure();
    ASSERT_EQ(roadB.step(), ClientRoad::Step::InWorld) << roadB.failure();
    // Also true for a failed bot, so waiting ends early on a failure; the checks for Step::Target
    // below tell the two apart.
    auto walked = [](const Bot& bot) { return bot.step() != Bot::Step::Road && bot.step() != Bot::Step::Walk; };
    ASSERT_TRUE(Stepping(0.05, 4000, [&] { return walked(a) && walked(b); }));
    ASSERT_EQ(a.step(), Bot::Step::Target) << a.Summary("bot-a");
    ASSERT_EQ(b.step(), Bot::Step::Target) << b.Summary("bot-b");
    // The server's copies stand where the bots walked: their steps passed its check.
    for (const auto& [name, at] :
         {std::pair{"Ara", engine::Vector2{13, 3}}, std::pair{"Bom", engine::Vector2{15, 4}}}) {
        Player* player = ServerPlayer(name);
        ASSERT_NE(player, nullptr) << name;
        const engine::Vector3 p = player->GetTransform().Position();
        // Slightly wider than the 0.5 within which the bot counts as arrived, as the server's copy
        // need not stand exactly where the client's does.
        EXPECT_LE(engine::Vector2::Distance({p.x, p.y}, at), 0.6f) << name;
    }

    // No monster in this world: the target step fails at its bound, naming itself.
    ASSERT_TRUE(Stepping(0.25, 200, [&] { return a.Finished() && b.Finished(); }));
    const nlohmann::json summary = nlohmann::json::parse(a.Summary("bot-a"));
    EXPECT_EQ(summary["user"], "bot-a");
    EXPECT_EQ(summary["character"], "Ara");
    EXPECT_EQ(summary["created"], true);
    EXPECT_EQ(summary["ok"], false);
    EXPECT_EQ(summary["failure"], "target: not done within 10 s");
    // Road and walk succeeded and the target step failed; a failed step gets a record too, but the
    // steps after it get none.
    ASSERT_EQ(summary["steps"].size(), 3u);
    EXPECT_EQ(summary["steps"][1]["step"], "walk");
    EXPECT_EQ(summary["steps"][1]["ok"], true);
    EXPECT_EQ(summary["steps"][2]["ok"], false);
    EXPECT_EQ(summary["observedPlayers"], nlohmann::json::array({"Bom"}));
    EXPECT_EQ(nlohmann::json::parse(b.Summary("bot-b"))["observedPlayers"], nlohmann::json::array({"Ara"}));
}

TEST_F(BotTest, ARoadStepTheServerRefusedNamesWhatTheServerSaid) {
    if (!server) return;
    // The server refuses this name, so the account never gets a character.
    ClientRoad& road = Road("bot-refused", "no spaces allowed");
    // The bound that matters here is the road's: the bot applies none of its own during
    // Step::Road.
    road.options.stepSeconds = 5;
    Bot& bot = BotFor(road, {13, 3});
    auto& popup = road.GetGameObject().AddComponent<BotPopup>();
    // Both links are needed: the manager shows messages in the popup, and the bot reads the last
    // one from it.
    clients.back().manager->uiPopup = &popup;
    bot.popup = &popup;
    // Wait for the refusal before passing the 5 seconds, so that the message is there when the bot
    // composes its failure.
    ASSERT_TRUE(Until([&] { return !popup.last.empty(); }));
    Pass(6);
    ASSERT_EQ(bot.step(), Bot::Step::Failed);
    EXPECT_EQ(nlohmann::json::parse(bot.Summary("bot-refused"))["failure"],
              "road: create character: nothing within 5 s (the server said: " + popup.last + ")");
}

}  // namespace
