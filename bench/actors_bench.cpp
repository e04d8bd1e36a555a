// The actors' server world: 1,000 players and 2,000 monsters of two kinds on a
// 200 x 200 mesh with pillars, the real player and monster components with
// their movement, aggro areas, skills, respawn and proximity checkers.
//
// Each player's connection is an in-process channel that counts the bytes the
// server sends it; nothing decodes them. A scripted client per player sends
// what a real client sends: CmdMoved along a path on the mesh (so the
// server's check passes), and near a monster CmdSetTarget and CmdUseSkill,
// CmdRespawn once dead. The client scripts peek at the server's objects for
// what a client would read from the wire; they run outside the timed part.
//
// Each benchmark iteration is one server frame, run as the server runs it,
// single-threaded: receive, the scene's frame (fixed steps with triggers,
// ticks, navigation, timers, late step), observer rebuilds, send. The
// counters give the frame's mean, p50 and p99 in milliseconds of the thread's
// processor time, the mean and p99 of each part, and the bytes per player per
// second.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFrames.h"
#include "bench/BenchLcg.h"
#include "bench/CountingChannel.h"
#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/net/NetCodec.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkMessage.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/NavMeshUtils2D.h"
#include "game/actors/areas/AggroArea.h"
#include "game/actors/interest/InterestComponents.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/actors/movement/NetworkNavMeshAgentRubberbanding2D.h"
#include "game/actors/skills/ActorContentTypes.h"
#include "game/content/ContentLoader.h"
#include "game/content/NetworkClock.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/Skill.h"
#include "game/testing/content/TestMonster.h"
#include "game/testing/content/TestPlayer.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::net::NetworkIdentity;
using engine::net::NetworkWriter;
using Rubberbanding = NetworkNavMeshAgentRubberbanding2D;

constexpr int kPlayers = 1000;
constexpr int kMonsters = 2000;
constexpr float kMapSize = 200.0f;
constexpr int kPillarsPerSide = 7;
constexpr float kPillar = 6.0f;
// Thirty frames a second, so the 90 warm-up frames cover 3 s of game time and the 600 measured
// ones 20 s.
constexpr double kFrame = 1.0 / 30.0;
constexpr int kWarmFrames = 90;
constexpr int kFrames = 600;

// Aggro circles look for players only; bodies and circles of monsters do not
// meet each other.
constexpr int kPlayerLayer = 8;
constexpr int kMonsterLayer = 9;
constexpr int kAggroLayer = 10;

// What a player's client does next.
constexpr float kSightRange = 12.0f;   // looks for a monster this near
constexpr int kLookEvery = 15;         // frames between looks
constexpr float kRangeShare = 0.8f;    // walks to this share of the skill's range
constexpr double kRespawnEvery = 1.0;  // seconds between CmdRespawn of a dead player
constexpr double kSendInterval = 0.1;  // the movement's report interval

// One command message from a client's own object, as its client writes it.
template <class... Args>
void Deliver(CountingChannel& channel, const engine::net::NetworkBehaviour& behaviour, std::string_view className,
             std::string_view callName, const Args&... args) {
    // The arguments are encoded on their own first, because the message carries them as one block
    // of bytes beside the ids of the object, the component and the call. They must be given in the
    // order and types the call reads them in.
    NetworkWriter arguments;
    (engine::net::NetCodec<Args>::Write(arguments, args), ...);
    engine::net::CommandMessage message;
    message.netId = behaviour.NetId();
    message.componentIndex = behaviour.ComponentIndex();
    message.callId = engine::net::RemoteCallRegistry::CallId(className, callName);
    message.arguments.assign(arguments.Data().begin(), arguments.Data().end());
    NetworkWriter writer;
    engine::net::WriteMessage(writer, message);
    // The channel copies the bytes into its inbox, so the writer may end here.
    channel.Deliver(writer.Data());
}

// Runs before the templates are loaded, since their components are found by these names.
// TestMonster goes by the name TestWolf.
void RegisterComponents() {
    engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
    NetworkIdentity::Register(components);
    engine::physics::RegisterPhysicsComponents(components);
    components.Register<TestPlayer>("TestPlayer");
    components.Register<TestMonster>("TestWolf");
    ActorContentTypes::RegisterAll();
    MovementComponents::Register(components);
    InterestComponents::Register(components);
}

// The frame's parts, marked by systems at the edges of the scene's phases.
struct Parts {
    // Each frame adds one value to every list. The parts can add up to a little less than the
    // frame, because time before the first fixed step and between fixed steps is counted in none
    // of them.
    Samples frame, receive, fixed, ticks, navigation, late, rest, rebuild, send;
};

// The server, its scene and the scripted clients in one object. The constructor builds everything
// in the order its parts need; after that each Frame runs the scripts and then one server frame.
// Clients and monsters are held as plain pointers to components of the scene's objects and are
// kept through deaths, since the scripts tell a dead actor by its health.
class ActorsWorld {
public:
    struct Client {
        TestPlayer* player = nullptr;
        Rubberbanding* movement = nullptr;
        std::shared_ptr<CountingChannel> channel;
        // Where the client has its player, its path and what it reported.
        Vector2 at;
        std::vector<Vector2> path;
        // Index of the corner the client walks to next; at path.size() the path is done.
        size_t corner = 0;
        Vector2 sent;
        // The start at -1 lets the first report go out at time 0, as 0 is past -1 + 0.1.
        double sentTime = -1.0;
        TestMonster* target = nullptr;
        // The server time before which the client sends no further skill command; nextRespawn does
        // the same for CmdRespawn.
        double nextCast = 0.0;
        double nextRespawn = 0.0;
    };

    ActorsWorld() {
        RegisterComponents();
        ContentLoader::SetRoot(engine::testing::SourceTree::Path("bench/content/Resources"));
        bite = ContentLoader::LoadPath<ScriptableSkill>("Skills/Bite");
        gore = ContentLoader::LoadPath<ScriptableSkill>("Skills/Gore");
        strike = ContentLoader::LoadPath<ScriptableSkill>("Skills/Strike");
        // Gives the game code the server's time, which moves only when Frame advances the manual
        // clock.
        NetworkClock::Bind([this] { return server.Time(); });

        auto& physics = engine::physics::PhysicsWorld::Of(scene);
        physics.Layers().SetName(kPlayerLayer, "Player");
        physics.Layers().SetName(kMonsterLayer, "Monster");
        physics.Layers().SetName(kAggroLayer, "Aggro");
        physics.Layers().SetLayersCollide(kAggroLayer, kAggroLayer, false);
        physics.Layers().SetLayersCollide(kAggroLayer, kMonsterLayer, false);
        // The mesh has to stand before anyone joins, because Join and SpawnMonster both pick their
        // points from it.
        BuildMap();

        server.clock = &clock;
        server.limits.maxConnections = kPlayers + 10;
        // Every CountingChannel gives the same address, so the limit per address must hold all the
        // players too.
        server.limits.maxConnectionsPerAddress = kPlayers + 10;
        server.Start(false, 0);
        // Players and monsters draw their places from the same rng, so changing this order or the
        // counts changes the whole layout and makes runs incomparable.
        for (int i = 0; i < kPlayers; ++i) clients.push_back(Join(i));
        for (int i = 0; i < kMonsters; ++i) monsters.push_back(&SpawnMonster(i));
        MarkPhases();
    }
    ~ActorsWorld() {
        server.Stop();
        // The bound function holds this, so it must be gone before the server member is.
        NetworkClock::Unbind();
    }

    // The clients' part (not timed), then one timed server frame.
    void Frame(Parts& parts) {
        // The clock moves before the scripts, so the commands and the server frame that receives
        // them share one time.
        clock.Advance(kFrame);
        for (Client& c : clients) Script(c);
        ++frames;

        // Adds up anew in each frame, over all its fixed steps.
        fixed = {};
        const auto start = CpuClock::now();
        server.Poll();
        const auto received = CpuClock::now();
        // Stands in for the end of a fixed step in a frame that runs none, so the ticks are then
        // measured from here.
        lastFixedEnd = received;
        scene.RunFrame();
        const auto ran = CpuClock::now();
        server.RebuildDueObservers();
        const auto rebuilt = CpuClock::now();
        server.Broadcast();
        server.Flush();
        const auto end = CpuClock::now();

        parts.frame.values.push_back(Ms(end - start));
        parts.receive.values.push_back(Ms(received - start));
        parts.fixed.values.push_back(Ms(fixed));
        // What the scene runs between its last fixed step and the first Tick system counts as
        // ticks; the systems of the Tick phase themselves make up the navigation figure.
        parts.ticks.values.push_back(Ms(tickStart - lastFixedEnd));
        parts.navigation.values.push_back(Ms(tickEnd - tickStart));
        parts.late.values.push_back(Ms(lateEnd - tickEnd));
        parts.rest.values.push_back(Ms(ran - lateEnd));
        parts.rebuild.values.push_back(Ms(rebuilt - ran));
        parts.send.values.push_back(Ms(end - rebuilt));
    }

    // A figure summed over the clients or the monsters.
    template <class F>
    double OverClients(F f) const {
        // Each result is turned into a double, so a condition counts as 1 or 0 and the sum is a
        // head count, as in Casting.
        double sum = 0.0;
        for (const Client& c : clients) sum += double(f(c));
        return sum;
    }
    template <class F>
    double OverMonsters(F f) const {
        double sum = 0.0;
        for (const TestMonster* m : monsters) sum += double(f(*m));
        return sum;
    }
    double BytesSent() const {
        // A total since the clients joined, so a rate needs the difference of two readings.
        return OverClients([](const Client& c) { return c.channel->bytes; });
    }
    double Deaths() const {
        return OverClients([](const Client& c) { return c.player->deaths; });
    }
    double MonsterDeaths() const {
        return OverMonsters([](const TestMonster& m) { return m.deaths; });
    }
    double Casting() const {
        return OverClients([](const Client& c) { return c.player->state() == "CASTING"; }) +
               OverMonsters([](const TestMonster& m) { return m.state() == "CASTING"; });
    }
    double Observed() const {
        // The mean number of objects a client observes at this moment.
        return OverClients(
                   [](const Client& c) { return c.player->Identity().ConnectionToClient()->observing.size(); }) /
               double(clients.size());
    }

    engine::ManualClock clock;
    engine::Scene scene{clock, "server"};
    engine::net::NetworkServer server;
    std::vector<Client> clients;
    std::vector<TestMonster*> monsters;
    int64_t resets = 0;  // client positions the server did not take
    int64_t commands = 0;

private:
    void BuildMap() {
        engine::nav::NavMeshSource source;
        source.AddWalkableArea({{0, 0}, {kMapSize, 0}, {kMapSize, kMapSize}, {0, kMapSize}});
        // One more gap than there are pillars: 200 / 8 = 25, so the centres run from 25 to 175,
        // and 19 stay free between two pillars 6 wide. The seven per side make 49 in all.
        const float spacing = kMapSize / float(kPillarsPerSide + 1);
        for (int i = 1; i <= kPillarsPerSide; ++i) {
            for (int j = 1; j <= kPillarsPerSide; ++j) {
                const float x = spacing * float(i), y = spacing * float(j), h = 0.5f * kPillar;
                source.AddObstacle({{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}});
            }
        }
        engine::nav::SceneNavigation::Of(scene).Build(source);
    }

    const engine::nav::NavMesh& Mesh() { return engine::nav::SceneNavigation::Of(scene).Mesh(); }

    // A mesh point within reach of centre.
    Vector2 Near(Vector2 centre, float reach) {
        // Draws points from the square that reaches this far to each side, held 1 inside the map's
        // edge, until one lies on the mesh. With a reach of 15, a draw of 0.75 moves the point 7.5
        // to the right. The loop has no other end, so the square must hold some mesh; a reach well
        // above a pillar's width of 6 sees to that.
        for (;;) {
            const Vector2 p{std::clamp(centre.x + (rng.Next() * 2 - 1) * reach, 1.0f, kMapSize - 1.0f),
                            std::clamp(centre.y + (rng.Next() * 2 - 1) * reach, 1.0f, kMapSize - 1.0f)};
            engine::nav::NavMeshHit hit;
            if (Mesh().SamplePosition(NavMeshUtils2D::ProjectTo3D(p), hit, 0.01f, engine::nav::kAllAreas)) return p;
        }
    }
    // From the centre at 100 a reach of 100 covers the whole map.
    Vector2 RandomPoint() { return Near({kMapSize * 0.5f, kMapSize * 0.5f}, kMapSize * 0.5f); }

    // The template's components, on a new object at a point of the mesh.
    GameObject& Actor(const char* path, const std::string& name, Vector2 at, int layer) {
        const engine::Template* found = ContentLoader::Resources().LoadPath<engine::Template>(path);
        // Stops the run, which would otherwise measure a world with its actors missing.
        if (!found) throw std::logic_error(std::string("actors_bench: no template ") + path);
        GameObject& object = scene.Instantiate(*found, {at.x, at.y, 0.0f}, {});
        object.SetTemplatePath(path);
        object.SetName(name);
        object.SetLayer(layer);
        return object;
    }

    Client Join(int index) {
        Client c;
        c.channel = std::make_shared<CountingChannel>();
        engine::net::NetworkConnection& connection = server.AcceptConnection(c.channel);
        // No login is played here; the connection is marked authenticated and ready by hand before
        // it gets its player.
        connection.isAuthenticated = true;
        server.SetClientReady(connection);
        c.at = RandomPoint();
        GameObject& object = Actor("Prefabs/Player", "Player" + std::to_string(index), c.at, kPlayerLayer);
        c.movement = object.GetComponent<Rubberbanding>();
        c.player = object.GetComponent<TestPlayer>();
        // The values and the skill are set before the player is added to the server, so it enters
        // the world with them.
        c.player->_healthMax = {1500, 0};
        c.player->_health = 1500;
        c.player->_pysicalDamage = {12, 0};
        c.player->_healthRecoveryRate = {0.02f, 0.0f};
        Skill skill(*strike);
        skill.level = 1;
        // Fight casts by index 0, so this must be the first skill in the list.
        c.player->skills.Add(skill);
        server.AddPlayerForConnection(connection, object);
        // With both positions equal, the first report waits until the client has moved.
        c.sent = c.at;
        return c;
    }

    // Wolves attack whoever comes near; boars only fight back.
    TestMonster& SpawnMonster(int index) {
        // Even indices are wolves and odd ones boars, so 2,000 monsters make 1,000 of each.
        const bool wolf = index % 2 == 0;
        GameObject& object = Actor("Prefabs/Monster", wolf ? "Wolf" : "Boar", RandomPoint(), kMonsterLayer);
        TestMonster& monster = *object.GetComponent<TestMonster>();
        monster.aggroBehaviour = wolf ? Entity::AggroBehaviour::SuperAggressive : Entity::AggroBehaviour::Neutral;
        monster._healthMax = {wolf ? 60 : 90, 0};
        monster._pysicalDamage = {wolf ? 8 : 12, 0};
        monster._speed = {wolf ? 3.5f : 2.5f, 0.0f};
        monster.respawnTime = 10.0f;
        monster.lootGoldMax = 10;
        monster.skillTemplates = {wolf ? bite : gore};
        // A child of the monster, so the circle goes where the monster goes, while its own layer
        // keeps it apart from the monster's body in the collision rules.
        GameObject& aggro = scene.CreateObject("Aggro", &object);
        aggro.SetLayer(kAggroLayer);
        auto& circle = aggro.AddComponent<engine::physics::CircleCollider2D>();
        circle.radius = wolf ? 5.0f : 3.0f;
        circle.isTrigger = true;
        aggro.AddComponent<AggroArea>().owner = &monster;
        server.Spawn(object);
        return monster;
    }

    void MarkPhases() {
        // Orders far outside the usual ones, so that these marks run before or after the other
        // systems of their phase.
        constexpr int first = -1000000, last = 1000000;
        using engine::FramePhase;
        scene.Systems().Add(
            FramePhase::BeforeFixedStep, "bench fixed start", [this](engine::Scene&) { fixedStart = CpuClock::now(); },
            first);
        scene.Systems().Add(
            FramePhase::AfterFixedStep, "bench fixed end",
            [this](engine::Scene&) {
                // A frame may hold several fixed steps: their times are summed, while the end of
                // the last one stays as the start of the ticks.
                lastFixedEnd = CpuClock::now();
                fixed += lastFixedEnd - fixedStart;
            },
            last);
        scene.Systems().Add(
            FramePhase::Tick, "bench tick start", [this](engine::Scene&) { tickStart = CpuClock::now(); }, first);
        scene.Systems().Add(
            FramePhase::Tick, "bench tick end", [this](engine::Scene&) { tickEnd = CpuClock::now(); }, last);
        scene.Systems().Add(
            FramePhase::LateTick, "bench late end", [this](engine::Scene&) { lateEnd = CpuClock::now(); }, last);
    }

    // ---- The scripted clients

    void Script(Client& c) {
        // The order matters: a dead player does nothing but ask to respawn, a refused position is
        // taken over before distances are measured from it, and the target is settled before the
        // client decides between fighting and wandering.
        const double now = server.Time();
        TestPlayer& p = *c.player;
        if (p.health() <= 0) {
            c.path.clear();
            c.target = nullptr;
            // The first request goes out in the frame the death is seen; later ones wait a second
            // each, as the player may stay dead for a while.
            if (now >= c.nextRespawn) {
                Deliver(*c.channel, p, "Player", "CmdRespawn");
                ++commands;
                c.nextRespawn = now + kRespawnEvery;
            }
            return;
        }
        // The server put the player elsewhere (a refused report, a warp).
        if (Vector2::Distance(c.movement->lastAcceptedPosition, c.sent) > 0.5f) {
            // A report is received in the same frame it was delivered, so by the next script a gap
            // this wide means it was not taken.
            ++resets;
            // The client goes on from the server's position and drops its path, which was planned
            // from somewhere else.
            c.at = c.sent = p.GetTransform().Position().XY();
            c.path.clear();
        }
        if (c.target && c.target->health() <= 0) c.target = nullptr;
        // Spreads the looks over 15 frames: client 0 looks in frame 0, client 1 in frame 14, and
        // 66 or 67 of the 1,000 in each frame. The index comes from the element's address, so c
        // must be the entry in clients and not a copy.
        if (!c.target && (frames + (&c - clients.data())) % kLookEvery == 0) Look(c);
        const bool free = p.state() == "IDLE" || p.state() == "MOVING";
        if (c.target) Fight(c, now, free);
        // A player that is casting, or otherwise busy, stays where it is and keeps its path for
        // later.
        if (!free) return;
        // Without a target the client wanders, picking a new point as soon as the last path is
        // walked or when none was found.
        if (!c.target && c.corner >= c.path.size()) WalkTo(c, Near(c.at, 15.0f));
        Walk(c, now);
    }

    void Look(Client& c) {
        // Starts at the sight range and shrinks with each hit, so the nearest living monster
        // closer than 12 is left at the end; of two equally near, the first in the list wins.
        float best = kSightRange;
        for (TestMonster* m : monsters) {
            if (m->health() <= 0) continue;
            const float d = Vector2::Distance(c.at, m->GetTransform().Position().XY());
            if (d < best) {
                best = d;
                c.target = m;
            }
        }
        // Script calls this only without a target, so null still means that none was in sight.
        if (!c.target) return;
        Deliver(*c.channel, *c.player, "Player", "CmdSetTarget", &c.target->Identity());
        ++commands;
        // Drops the wandering path, so that Fight plans one to the monster.
        c.path.clear();
    }

    void Fight(Client& c, double now, bool free) {
        const Vector2 there = c.target->GetTransform().Position().XY();
        // Stopping short of the full range leaves room for the monster's steps and for the server
        // knowing only the last reported position. A range of 2 becomes 1.6.
        const float range = strike->castRange.Get(1) * kRangeShare;
        if (Vector2::Distance(c.at, there) > range) {
            // Searches a new path only when the old one is used up or ends more than 1 away from
            // the monster, which spares a search in every frame of a chase.
            if (free && (c.corner >= c.path.size() || Vector2::Distance(c.path.back(), there) > 1.0f)) WalkTo(c, there);
            return;
        }
        c.path.clear();
        if (now < c.nextCast || !free) return;
        // The last argument is the direction to the monster, not its place: from (10, 10) to (12,
        // 11) it is (2, 1).
        Deliver(*c.channel, *c.player, "Player", "CmdUseSkill", int32_t(0), there - c.at);
        ++commands;
        // Waits out the cast and the cooldown together: with 1 s and 2 s the next command goes out
        // 3 s from now at the earliest.
        c.nextCast = now + strike->cooldown.Get(1) + strike->castTime.Get(1);
    }

    void WalkTo(Client& c, Vector2 to) {
        engine::nav::NavMeshPath path;
        // Cleared before the search, so a failed one leaves no path and the client tries again in
        // a later frame.
        c.path.clear();
        c.corner = 0;
        if (!Mesh().CalculatePath(NavMeshUtils2D::ProjectTo3D(c.at), NavMeshUtils2D::ProjectTo3D(to),
                                  engine::nav::kAllAreas, path))
            return;
        // A first corner at the client's own place does no harm, as Walk passes it at no cost.
        for (const auto& corner : path.corners) c.path.push_back(NavMeshUtils2D::ProjectTo2D(corner));
    }

    // A little slower than the server's speed, so no report outruns it.
    void Walk(Client& c, double now) {
        // The distance for this frame: at a speed of 5 it is 5 * 0.9 / 30 = 0.15. With a corner
        // 0.05 away, the client takes the corner and goes the other 0.10 towards the next one.
        float left = c.player->speed() * 0.9f * float(kFrame);
        while (left > 0.0f && c.corner < c.path.size()) {
            const Vector2 to = c.path[c.corner];
            const float d = Vector2::Distance(c.at, to);
            if (d <= left) {
                c.at = to;
                left -= d;
                ++c.corner;
            } else {
                // Here d is greater than left, which is above 0, so the division is sound and the
                // step ends before the corner.
                c.at = c.at + (to - c.at) * (left / d);
                left = 0.0f;
            }
        }
        // Reports about every third frame at the most, and not at all while the client has hardly
        // moved. The walk itself goes on in every frame.
        if (now < c.sentTime + kSendInterval || Vector2::Distance(c.at, c.sent) <= Rubberbanding::epsilon) return;
        Deliver(*c.channel, *c.movement, "NetworkNavMeshAgentRubberbanding2D", "CmdMoved", c.at);
        ++commands;
        c.sent = c.at;
        c.sentTime = now;
    }

    const ScriptableSkill* bite = nullptr;
    const ScriptableSkill* gore = nullptr;
    const ScriptableSkill* strike = nullptr;
    // The fixed seed repeats the places and the wandering draws from run to run.
    BenchLcg rng{1818};
    int64_t frames = 0;
    CpuClock::duration fixed{};
    CpuClock::time_point fixedStart, lastFixedEnd, tickStart, tickEnd, lateEnd;
};

void BM_ActorsWorld(benchmark::State& state) {
    ActorsWorld world;
    Parts parts;
    // Lets the crowd spread out and start fighting; the samples of these frames are thrown away
    // below.
    for (int i = 0; i < kWarmFrames; ++i) world.Frame(parts);
    parts = Parts{};
    // These totals have been running since the world was made, so their values here are taken off
    // at the end.
    const double bytesBefore = world.BytesSent(), monsterDeathsBefore = world.MonsterDeaths(),
                 playerDeathsBefore = world.Deaths();
    const int64_t resetsBefore = world.resets, commandsBefore = world.commands;
    double casting = 0;
    // The time the library reports for an iteration includes the client scripts and the Casting
    // count; the frame figures in the counters leave both out.
    for (auto _ : state) {
        world.Frame(parts);
        casting += world.Casting();
    }
    const double frames = double(state.iterations());
    const double seconds = frames * kFrame;
    state.counters["mean"] = parts.frame.Mean();
    state.counters["p50"] = parts.frame.Percentile(0.50);
    state.counters["p99"] = parts.frame.Percentile(0.99);
    // The first entry spells out its type because the list's element type is deduced from it; the
    // plain braces after it take that type.
    for (auto [name, s] : {std::pair{"receive", &parts.receive},
                           {"fixed", &parts.fixed},
                           {"ticks", &parts.ticks},
                           {"nav", &parts.navigation},
                           {"late", &parts.late},
                           {"rest", &parts.rest},
                           {"rebuild", &parts.rebuild},
                           {"send", &parts.send}}) {
        state.counters[std::string(name) + "_mean"] = s->Mean();
        state.counters[std::string(name) + "_p99"] = s->Percentile(0.99);
    }
    // Over 20 s, 20,000,000 bytes to 1,000 players come to 1,000 per player and second, the four
    // length bytes of each message included.
    state.counters["bytes_per_player_s"] = (world.BytesSent() - bytesBefore) / kPlayers / seconds;
    state.counters["commands_per_s"] = double(world.commands - commandsBefore) / seconds;
    state.counters["resets_per_s"] = double(world.resets - resetsBefore) / seconds;
    state.counters["monster_deaths"] = world.MonsterDeaths() - monsterDeathsBefore;
    state.counters["player_deaths"] = world.Deaths() - playerDeathsBefore;
    // The mean number of players and monsters casting at the end of a frame.
    state.counters["casting"] = casting / frames;
    // Read once, after the last frame, unlike the means above.
    state.counters["observed"] = world.Observed();
}
// The fixed count makes every run cover the same stretch of game time, instead of a length the
// library picks from the machine's speed.
BENCHMARK(BM_ActorsWorld)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();
