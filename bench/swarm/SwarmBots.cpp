/*
 * Drives a block of bot connections on one thread: each has a scene of its own, and one loop runs
 * a frame of every scene in turn at a fixed rate. The world file is read once, and its templates
 * and navigation serve all the connections. A stop signal ends the loop; the clients then stop,
 * ten more frames run, and the bots' counters are summed into one JSON line, which the parent
 * process finds by its prefix.
 */
#include "bench/swarm/SwarmBots.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/road/ClientRoad.h"
#include "app/road/GameComponents.h"
#include "bench/swarm/SwarmBot.h"
#include "bench/swarm/SwarmCopyFilter.h"
#include "bench/swarm/SwarmWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/StableHash.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/physics/LayerTable.h"
#include "engine/testing/SourceTree.h"
#include "game/content/NetworkClock.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/logoutTools.h"
#include "tools/bot/BotPopup.h"

namespace {

// A signal handler may do little more than write a flag of this type. The main loop reads it once
// a frame, so a stop takes effect between frames and never in the middle of a scene's update.
volatile std::sig_atomic_t stopRequested = 0;
void OnStop(int) { stopRequested = 1; }

// The pointers lead to components that live in the scene, so they hold only as long as it does.
// Connections are kept behind unique_ptr because callbacks store pointers to them and to their
// filter, which must not move when the vector grows.
struct Connection {
    std::unique_ptr<engine::Scene> scene;
    NetworkManagerMMO* manager = nullptr;
    ClientRoad* road = nullptr;
    SwarmBot* bot = nullptr;
    BotPopup* popup = nullptr;
    SwarmCopyFilter filter;
};

}  // namespace

// The index counts over the whole swarm, not within one process: a child that starts at 125 calls
// its first bot "swarm-125", so no two children share a user.
std::string SwarmBots::User(int i) { return "swarm-" + std::to_string(i); }
std::string SwarmBots::CharacterName(int i) { return "Swarm" + std::to_string(i); }

int SwarmBots::Run(const Options& options) {
    std::signal(SIGTERM, OnStop);
    std::signal(SIGINT, OnStop);
    if (!std::getenv("SWARM_VERBOSE")) engine::Log::SetConsoleEnabled(false);
    engine::Application::SetNoGraphicsDevice(true);
    engine::physics::LayerTable::LoadProject(engine::testing::SourceTree::Path("assets/Settings/Layers.json"));
    GameComponents::RegisterAll();
    const SwarmWorld world = SwarmWorld::Read(engine::Resources::AssetsRoot(), options.scene);
    // The filter compares these hashes with the template id in a spawn message, so the paths must
    // be hashed exactly as they stand in the scene file.
    std::set<int32_t> players;
    for (const std::string& path : world.playerTemplates) players.insert(engine::StableHashUtf8(path));

    // The box around the walkable areas.
    engine::Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    // The corners start inverted, so the first point sets both. Points (2, 5) and (-1, 7) give low
    // (-1, 5) and high (2, 7).
    for (const auto& area : world.navigation.value("walkableAreas", nlohmann::json::array())) {
        for (const auto& point : area.value("points", nlohmann::json::array())) {
            const engine::Vector2 p{point[0].get<float>(), point[1].get<float>()};
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
    }
    std::vector<std::unique_ptr<Connection>> connections;
    // The actors' network time: the server's, as any connected client estimates it.
    NetworkClock::Bind([&connections] {
        // The first connected client in order of creation gives the time for all the scenes; until
        // one is connected the time is 0.
        for (const auto& c : connections)
            if (c->manager->client.IsConnected()) return c->manager->client.Time();
        return 0.0;
    });
    auto add = [&](int i) {
        auto c = std::make_unique<Connection>();
        c->scene = std::make_unique<engine::Scene>(engine::SystemClock::Instance(), "Swarm" + std::to_string(i));
        engine::nav::SceneNavigation::LoadSceneSection(*c->scene, world.navigation);
        engine::GameObject& holder = c->scene->CreateObject("Bot");
        // The holder stays inactive while its components are added and wired together, and is
        // activated last, so that they begin with their options and pointers set.
        holder.SetActive(false);
        c->manager = &holder.AddComponent<NetworkManagerMMO>();
        c->manager->startOnHeadless = false;
        c->manager->playerTemplates = world.playerTemplates;
        c->manager->spawnTemplates = world.spawnTemplates;
        c->road = &holder.AddComponent<ClientRoad>();
        c->road->manager = c->manager;
        c->road->options.userId = User(i);
        c->road->options.characterName = CharacterName(i);
        // Both classes play.
        c->road->options.classIndex = static_cast<int32_t>(i % std::max<size_t>(1, world.playerTemplates.size()));
        c->road->options.standInPort = options.standInPort;
        c->road->options.stepSeconds = options.stepSeconds;
        Connection* raw = c.get();
        // The filter goes in after StartClient because it wraps the handlers that the client has
        // by then. The callback takes the raw pointer since c itself is moved into the vector
        // below.
        c->road->connect = [raw, &players](NetworkManagerMMO& m) {
            m.StartClient();
            raw->filter.Install(m.client, players);
        };
        holder.AddComponent<logoutTools>().manager = c->manager;
        c->popup = &holder.AddComponent<BotPopup>();
        c->manager->uiPopup = c->popup;
        c->bot = &holder.AddComponent<SwarmBot>();
        c->bot->road = c->road;
        c->bot->manager = c->manager;
        // Seeds follow the swarm-wide index, so bots differ across processes and a bot has the
        // same seed in every run.
        c->bot->options.seed = static_cast<uint32_t>(i + 1);
        c->bot->options.spread = options.spread;
        c->bot->options.spreadMin = low;
        c->bot->options.spreadMax = high;
        holder.SetActive(true);
        connections.push_back(std::move(c));
    };

    const auto frame = std::chrono::duration<double>(1.0 / options.frameRate);
    auto next = std::chrono::steady_clock::now();
    int started = 0;
    while (!stopRequested) {
        // One new road a frame, so the stand-in and the server see a steady stream.
        if (started < options.count) add(options.first + started++);
        for (auto& c : connections) c->scene->RunFrame();
        // The deadline moves by a fixed step, so small sleep errors do not add up. A late frame
        // drops the lost time instead of hurrying after it: at 30 frames a second, a frame that
        // ends at 50 ms sets the deadline to 50 ms, and the next one is due at about 83 ms.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        const auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }

    // Leave as a player does, and let the last bytes go.
    for (auto& c : connections)
        if (c->manager->IsClientActive()) c->manager->StopClient();
    // The scenes must keep running for the goodbyes to be sent; ten frames at 30 a second give
    // them about a third of a second.
    for (int i = 0; i < 10; ++i) {
        for (auto& c : connections) c->scene->RunFrame();
        std::this_thread::sleep_for(frame);
    }

    nlohmann::json summary = {{"first", options.first}, {"count", options.count}};
    int64_t inWorld = 0;
    SwarmBot::Counts total;
    uint64_t dropped = 0;
    nlohmann::json failures = nlohmann::json::array();
    for (auto& c : connections) {
        inWorld += c->bot->InWorld();
        total.walks += c->bot->counts.walks;
        total.fights += c->bot->counts.fights;
        total.kills += c->bot->counts.kills;
        total.casts += c->bot->counts.casts;
        total.respawns += c->bot->counts.respawns;
        dropped += c->filter.droppedMessages;
        // Five reasons per process are enough to see a pattern and keep the line short. Without a
        // failure text, the step the road stands at is the reason.
        if (!c->bot->InWorld() && failures.size() < 5) {
            std::string why = c->road->failure().empty() ? ClientRoad::StepName(c->road->step()) : c->road->failure();
            if (!c->popup->last.empty()) why += " (the server said: " + c->popup->last + ")";
            failures.push_back(c->road->options.userId + ": " + why);
        }
    }
    summary["inWorld"] = inWorld;
    summary["walks"] = total.walks;
    summary["fights"] = total.fights;
    summary["kills"] = total.kills;
    summary["casts"] = total.casts;
    summary["respawns"] = total.respawns;
    summary["droppedMessages"] = dropped;
    summary["failures"] = failures;
    std::printf("swarm-bots %s\n", summary.dump().c_str());
    std::fflush(stdout);
    connections.clear();
    NetworkClock::Unbind();
    // Bots that were not yet started when the signal came count as missing too, so an early stop
    // gives 1.
    return inWorld == options.count ? 0 : 1;
}
