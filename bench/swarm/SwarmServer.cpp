/*
 * Runs the world's server on the main thread, starts the bot processes against it and measures
 * both. One frame function drives every phase, so logging in, settling, playing and leaving share
 * the same pacing, and the frame times are taken out or thrown away between phases. Traffic is the
 * difference of two snapshots of the connections' byte counters. Saves and coin-order polls are
 * timed after the play, outside the frames. The children's summaries are added up at the end and
 * printed with the server's own figures.
 */
#include "bench/swarm/SwarmServer.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/road/GameComponents.h"
#include "app/road/WorldScene.h"
#include "app/testing/ChildProcess.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkConnection.h"
#include "engine/physics/LayerTable.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/login/Database.h"
#include "game/login/DatabaseInstance.h"
#include "game/login/DatabaseSettings.h"
#include "game/login/DbConnection.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/QueuedQueries.h"
#include "tools/certstandin/LoginCertStandIn.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Nearest rank; 0 for no samples.
double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    // Adding just under one and cutting off rounds the rank up. For 10 samples, p50 gives
    // 5.999999, so the 5th, and p99 gives 10.899999, so the 10th; for 5 samples p50 is the 3rd,
    // the true median. The clamp keeps a percentile of 0 on the first sample.
    size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(samples.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, samples.size());
    return samples[rank - 1];
}

std::shared_ptr<DatabaseInstance> FreshDatabase() {
    DatabaseSettings s = DatabaseSettings::FromEnvironment();
    // The private server grants the game's user its test databases only.
    s.database += "_test_swarm";
    // This connection uses the unchanged settings, since the test database may not exist yet.
    // Whatever an earlier run left in it is dropped, so all the bots start without characters.
    auto c = DbConnection::Open(DatabaseSettings::FromEnvironment());
    c->ExecuteNonQuery("DROP DATABASE IF EXISTS `" + s.database + "`");
    c->ExecuteNonQuery("CREATE DATABASE `" + s.database + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    auto instance = std::make_shared<DatabaseInstance>(s);
    Database::Use(instance);
    return instance;
}

// The last "swarm-bots {...}" line of a child's output.
nlohmann::json ChildSummary(const std::string& output) {
    // Parsing does not throw: a broken line gives a discarded value and a missing one gives null.
    // Neither is an object, which is what the caller tests.
    std::istringstream lines(output);
    std::string line;
    nlohmann::json last;
    const std::string prefix = "swarm-bots ";
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0) last = nlohmann::json::parse(line.substr(prefix.size()), nullptr, false);
    return last;
}

// Seen from the player: down is what the server wrote to the connection, up is what it read from
// it.
struct Bytes {
    uint64_t down = 0;
    uint64_t up = 0;
};

}  // namespace

int SwarmServer::Run(const Options& o) {
    engine::physics::LayerTable::LoadProject(engine::testing::SourceTree::Path("assets/Settings/Layers.json"));
    GameComponents::RegisterAll();
    auto database = FreshDatabase();

    engine::Application::SetNoGraphicsDevice(true);
    engine::Scene scene(engine::SystemClock::Instance(), "World");
    // As the dedicated server does: the world's manager, configured before it is made.
    NetworkManagerMMO* manager = &WorldScene::Load(scene, o.scene);
    manager->bindAddress = "127.0.0.1";
    // Port 0 lets the system choose a free one; the real number is read back once the server
    // listens.
    manager->port = 0;
    // Every bot comes from this machine.
    auto& limits = manager->server.limits;
    // Both limits leave 16 places above the number of bots, so 1000 bots get 1016.
    limits.maxConnections = static_cast<size_t>(o.bots) + 16;
    limits.maxConnectionsPerAddress = static_cast<size_t>(o.bots) + 16;
    // The road's own main-thread time, per connection.
    std::map<int, double> roadSeconds;
    // The work comes in pieces, so it is summed by connection id; each connection then counts as
    // one sample in the percentiles.
    manager->onRoadWork = [&roadSeconds](int id, double seconds) { roadSeconds[id] += seconds; };
    manager->GetGameObject().SetActive(true);
    // Activating the object may already have started the server; either way it must be listening
    // before its port is read.
    if (!manager->IsServerActive()) manager->StartServer();
    const uint16_t port = manager->server.Port();

    LoginCertStandIn standIn(LoginCertStandIn::Settings::ForLocalServer(port));
    standIn.Start();

    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int first = 0; first < o.bots; first += o.botsPerProcess) {
        // The last process takes the remainder: 300 bots at 125 each make blocks of 125, 125 and
        // 50, starting at 0, 125 and 250.
        const int count = std::min(o.botsPerProcess, o.bots - first);
        std::vector<std::string> args{"--child",
                                      std::to_string(first),
                                      std::to_string(count),
                                      "--stand-in-port",
                                      std::to_string(standIn.Port()),
                                      "--scene",
                                      o.scene};
        if (o.spread) args.push_back("--spread");
        children.push_back(std::make_unique<ChildProcess>(o.self, args, std::map<std::string, std::string>{}));
    }
    // The main thread alone: the database's threads and the bots keep the other cores.
    if (o.serverCpu >= 0) {
        // On Linux a new thread or process inherits the core mask of its creator. Pinning comes
        // after the children are started, as they would otherwise all share this one core with the
        // server.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(o.serverCpu, &one);
        if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0)
            throw std::runtime_error("the main thread could not be pinned to core " + std::to_string(o.serverCpu));
    }
    engine::Log::Info("swarm: " + std::to_string(o.bots) + " bots in " + std::to_string(children.size()) +
                      " processes against port " + std::to_string(port) + ", stand-in on port " +
                      std::to_string(standIn.Port()));

    ActorWorld& actors = ActorWorld::Of(scene);
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.frameRate));
    auto next = Clock::now();
    std::vector<double> frameSeconds;
    // One server frame at the loop's rate; the children's output is read meanwhile.
    auto serverFrame = [&] {
        const auto start = Clock::now();
        scene.RunFrame();
        // Only the scene's frame is measured; reading the children's output and sleeping stay out
        // of the figure.
        frameSeconds.push_back(Seconds(Clock::now() - start));
        // The result is ignored, as the call is here for its reading: a child whose output pipe
        // filled up would block on its next write.
        for (auto& child : children) child->WaitForOutput("\x01", 1e-4);
        next += frame;
        const auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    };
    // A wait of 0 only asks. One living child is enough for true, so a phase is cut short only
    // when all of them have ended.
    auto childrenRunning = [&] {
        for (auto& child : children)
            if (!child->Wait(0)) return true;
        return false;
    };

    // ---- Phase one: everyone logs in.
    const auto loginStart = Clock::now();
    // The phase ends when everyone is online, the time is up or no child is left. The count taken
    // after it decides the exit code, so a bot that arrives later does not count.
    while (static_cast<int>(actors.onlinePlayers.size()) < o.bots &&
           Seconds(Clock::now() - loginStart) < o.loginSeconds && childrenRunning())
        serverFrame();
    const double loginWall = Seconds(Clock::now() - loginStart);
    const int inWorld = static_cast<int>(actors.onlinePlayers.size());
    std::vector<double> loginFrames = std::move(frameSeconds);
    // A moved-from vector has no promised content, so it is cleared before the next phase fills
    // it.
    frameSeconds.clear();

    // ---- Phase two: everyone walks and fights.
    const auto settleStart = Clock::now();
    while (Seconds(Clock::now() - settleStart) < o.settleSeconds && childrenRunning()) serverFrame();
    // The settling frames are thrown away, and the first byte snapshot is taken only now, so
    // neither touches the play figures.
    frameSeconds.clear();
    auto bytes = [&] {
        std::map<int, Bytes> perConnection;
        for (const auto& [id, connection] : manager->server.Connections())
            perConnection[id] = {connection->BytesWritten(), connection->BytesRead()};
        return perConnection;
    };
    const std::map<int, Bytes> before = bytes();
    const auto playStart = Clock::now();
    while (Seconds(Clock::now() - playStart) < o.playSeconds && childrenRunning()) serverFrame();
    const double playWall = Seconds(Clock::now() - playStart);
    const std::map<int, Bytes> after = bytes();
    std::vector<double> downRates, upRates;
    // A connection counts only when it is in both snapshots; one that came or went during the play
    // has no full span to divide by. With 3,000 bytes before and 63,000 after 30 seconds, the rate
    // is 2,000 bytes a second.
    for (const auto& [id, end] : after) {
        auto start = before.find(id);
        if (start == before.end()) continue;
        downRates.push_back(static_cast<double>(end.down - start->second.down) / playWall);
        upRates.push_back(static_cast<double>(end.up - start->second.up) / playWall);
    }
    std::vector<double> playFrames = std::move(frameSeconds);
    frameSeconds.clear();
    // The server's copies where the bots walked them: a report the check refused would have left them at the start.
    int moved = 0;
    for (const auto& [name, player] : actors.onlinePlayers) {
        const engine::Vector2 start = manager->GetStartPositionFor(player->className).GetTransform().Position().XY();
        // The comparison adds 1 for each player more than 2 units from the start of its class,
        // measured in the plane.
        moved += engine::Vector2::Distance(player->GetTransform().Position().XY(), start) > 2.0f;
    }

    // ---- The periodic save of everyone online, and the coin-order poll of each.
    // A few saves, each written before the next: one sample alone is at the mercy of the machine's load.
    std::vector<double> saveMain, saveWritten;
    QueuedQueries* queue = database->queryQueue();
    for (int i = 0; i < 5; ++i) {
        const auto saveStart = Clock::now();
        manager->SavePlayers();
        saveMain.push_back(Seconds(Clock::now() - saveStart));
        // Failed queries count as finished, or one failure would hold the loop until its limit of
        // 120 seconds. The written time starts with the save itself, so it includes the
        // main-thread part.
        while (queue->completed() + queue->failures() < queue->enqueued() && Seconds(Clock::now() - saveStart) < 120)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        saveWritten.push_back(Seconds(Clock::now() - saveStart));
    }
    std::vector<double> coinPoll;
    std::vector<double> coinRead;
    for (const auto& [name, player] : actors.onlinePlayers) {
        const auto start = Clock::now();
        player->ProcessCoinOrders();
        coinPoll.push_back(Seconds(Clock::now() - start));
        // The store's read itself, were it made on the main thread.
        if (coinRead.size() < 100) {
            const auto readStart = Clock::now();
            // This read blocks the main thread, so 100 samples at most are taken, however many
            // players are online.
            Database::GrabCharacterOrders(player->CharNo);
            coinRead.push_back(Seconds(Clock::now() - readStart));
        }
    }
    // Kept with the figures because a poll without a store behind it costs something quite
    // different.
    const bool coinWired = static_cast<bool>(actors.grabCoinOrders);

    // ---- The bots leave; the server saves each on its disconnect.
    for (auto& child : children) child->Signal(SIGTERM);
    // The server's frames go on for up to 60 seconds so that it can handle the disconnects. Their
    // times land in frameSeconds after the play's were moved out, so they do not count.
    const auto stopStart = Clock::now();
    while (childrenRunning() && Seconds(Clock::now() - stopStart) < 60) serverFrame();
    nlohmann::json bots = {{"walks", 0}, {"fights", 0}, {"kills", 0}, {"casts", 0}, {"respawns", 0}};
    nlohmann::json failures = nlohmann::json::array();
    int reported = 0;
    for (auto& child : children) {
        // A child still running gets a last wait before its output is read, since its summary is
        // the last thing it prints.
        child->Wait(10);
        const nlohmann::json summary = ChildSummary(child->Output());
        if (!summary.is_object()) {
            failures.push_back("a bot process printed no summary: " + child->Output().substr(0, 400));
            continue;
        }
        reported += summary.value("inWorld", 0);
        if (summary.value("inWorld", 0) < summary.value("count", 0)) {
            const std::string& out = child->Output();
            std::fprintf(stderr, "a bot process's last output:\n%s\n",
                         out.substr(out.size() > 3000 ? out.size() - 3000 : 0).c_str());
        }
        // The keys set up above decide what is summed, and a key missing from a summary adds 0. A
        // new counter must therefore be added there as well as in the child.
        for (auto& [key, value] : bots.items()) value = value.get<int64_t>() + summary.value(key, int64_t{0});
        for (const auto& f : summary["failures"]) failures.push_back(f);
    }
    standIn.Stop();
    manager->StopServer();

    std::vector<double> road;
    for (const auto& [id, seconds] : roadSeconds) road.push_back(seconds);
    auto ms = [](double s) { return s * 1000.0; };
    // Times are kept in seconds and converted only here and in the text below. A percentile of 100
    // is the maximum. The fps figure divides by wall time with the sleeps included, so it shows
    // whether the loop kept its rate, not how fast it could run.
    nlohmann::json figures = {
        {"bots", o.bots},
        {"processes", children.size()},
        {"serverCpu", o.serverCpu},
        {"spread", o.spread},
        {"inWorld", inWorld},
        {"movedFromStart", moved},
        {"botsReportedInWorld", reported},
        {"loginWallSeconds", loginWall},
        {"loginRoadMsP50", ms(Percentile(road, 50))},
        {"loginRoadMsP99", ms(Percentile(road, 99))},
        {"loginFrameMsP99", ms(Percentile(loginFrames, 99))},
        {"playSeconds", playWall},
        {"playFrames", playFrames.size()},
        {"fps", static_cast<double>(playFrames.size()) / playWall},
        {"frameMsP50", ms(Percentile(playFrames, 50))},
        {"frameMsP99", ms(Percentile(playFrames, 99))},
        {"frameMsMax", ms(Percentile(playFrames, 100))},
        {"downBytesPerPlayerSecondP50", Percentile(downRates, 50)},
        {"downBytesPerPlayerSecondMax", Percentile(downRates, 100)},
        {"upBytesPerPlayerSecondP50", Percentile(upRates, 50)},
        {"saveMainMs", ms(Percentile(saveMain, 50))},
        {"saveMainMsMax", ms(Percentile(saveMain, 100))},
        {"saveWrittenMs", ms(Percentile(saveWritten, 50))},
        {"coinPollWired", coinWired},
        {"coinPollMainUsPerPlayer", 1e6 * Percentile(coinPoll, 50)},
        {"coinReadUsP50", 1e6 * Percentile(coinRead, 50)},
        {"botCounts", bots},
        {"failures", failures},
    };
    std::printf(
        "swarm of %d bots (%zu processes): %d in the world after %.1f s, %d of them away from the start after the "
        "play\n"
        "  login road, server main thread per player: p50 %.2f ms, p99 %.2f ms\n"
        "  frame with everyone in the world (%.1f s, %.1f fps): p50 %.2f ms, p99 %.2f ms, max %.2f ms\n"
        "  bytes per player per second: down p50 %.0f (max %.0f), up p50 %.0f\n"
        "  periodic save of %d players: %.2f ms of main thread (median of 5, max %.2f; %.0f ms until written)\n"
        "  coin-order poll per player: %.2f us of main thread (%s); the store's read: %.0f us\n"
        "  bots: %s\n",
        o.bots, children.size(), inWorld, loginWall, moved, ms(Percentile(road, 50)), ms(Percentile(road, 99)),
        playWall, static_cast<double>(playFrames.size()) / playWall, ms(Percentile(playFrames, 50)),
        ms(Percentile(playFrames, 99)), ms(Percentile(playFrames, 100)), Percentile(downRates, 50),
        Percentile(downRates, 100), Percentile(upRates, 50), inWorld, ms(Percentile(saveMain, 50)),
        ms(Percentile(saveMain, 100)), ms(Percentile(saveWritten, 50)), 1e6 * Percentile(coinPoll, 50),
        coinWired ? "wired to the store" : "no store wired in this build", 1e6 * Percentile(coinRead, 50),
        bots.dump().c_str());
    // The smoke test looks for this prefix, and an unindented dump keeps the whole object on the
    // one line it reads.
    std::printf("swarm-figures %s\n", figures.dump().c_str());
    std::fflush(stdout);
    Database::Use(nullptr);
    // The exit code judges whether there were samples to report, not how good they are; a slow run
    // still gives 0.
    const bool produced = !playFrames.empty() && !road.empty() && !downRates.empty();
    return inWorld == o.bots && produced ? 0 : 1;
}
