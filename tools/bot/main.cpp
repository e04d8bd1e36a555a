/*
 * Builds a scene with one client, its road and a bot, runs it until the bot is finished and prints
 * the bot's summary. Settings come from the declared defaults, then files, then the environment,
 * and must be complete before the scene is built from them. The components sit on one holder
 * object, which stays inactive until they are connected. From then on the frame loop drives the
 * bot, and the callback on each frame ends the loop once the bot is done or has failed.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/road/ClientRoad.h"
#include "app/road/GameComponents.h"
#include "app/road/WorldScene.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/physics/LayerTable.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/logoutTools.h"
#include "tools/bot/Bot.h"
#include "tools/bot/BotPopup.h"

namespace {

// Each default also shows the type by which main reads the setting: 0.0 goes with GetDouble,
// int64_t with GetInt and std::string with GetString. Keep the two in step when changing one.
void Declare(engine::Settings& s) {
    s.Declare("botUser", std::string(), "platform user id the bot signs in with");
    s.Declare("botCharacterName", std::string(), "name of the character the bot creates when its account has none");
    s.Declare("botWalkX", 0.0, "x of the point on the mesh the bot walks to");
    s.Declare("botWalkY", 0.0, "y of the point on the mesh the bot walks to");
    s.Declare("botStepSeconds", 20.0, "seconds each step of the bot may take");
    s.Declare("botAttackSeconds", 60.0, "seconds the bot's attack may take");
    s.Declare("botScene", std::string("World"), "scene the bot loads (its navigation and its manager's classes)");
    s.Declare("botClasses", std::string(), "player class templates, separated by commas (else the scene's)");
    s.Declare("standInHost", std::string("127.0.0.1"), "host of the login-certificate stand-in");
    s.Declare("standInPort", int64_t{8680}, "port of the login-certificate stand-in");
    s.Declare("frameRate", 30.0, "frames a second");
}

// Empty parts are dropped and spaces are kept: "a,,b," gives "a" and "b", while "a, b" gives "a"
// and " b". An empty text gives an empty list.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from < text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        if (comma > from) parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return parts;
}

}  // namespace

// The headless bot: the client's road into the world, then its script; one
// line of JSON at the end, exit code 0 only when every step succeeded.
int main(int argc, char** argv) {
    engine::Settings settings;
    Declare(settings);
    // Declared outside the try block so that the summary of a failed start can name the user; it
    // is still empty if reading the settings throws.
    std::string user;
    Bot* bot = nullptr;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // The option may be repeated. Without a file name after it, it falls through to the
            // usage text, which ends with code 2 and prints no JSON.
            if (a == "--config" && i + 1 < argc) {
                settings.LoadFile(argv[++i]);
            } else {
                std::fprintf(stderr, "usage: haneul_bot [--config FILE]; settings come from HANEUL_BOT_* etc.\n");
                return 2;
            }
        }
        settings.LoadEnvironment();
        user = settings.GetString("botUser");
        engine::Application::SetNoGraphicsDevice(true);
        engine::physics::LayerTable::LoadProject();
        GameComponents::RegisterAll();
        engine::Scene scene(engine::SystemClock::Instance(), "Bot");
        const std::string sceneName = settings.GetString("botScene");
        // The world's manager is the bot's client, as the program's is its host: the scene's one manager is
        // the one the actors' network time comes from.
        NetworkManagerMMO* world = sceneName.empty() ? nullptr : &WorldScene::Load(scene, sceneName);
        engine::GameObject& holder = world ? world->GetGameObject() : scene.CreateObject("Bot");
        // Bot::Tick uses road without a null check, so the holder is activated only after all
        // pointers and options are set.
        holder.SetActive(false);
        auto& manager = world ? *world : holder.AddComponent<NetworkManagerMMO>();
        manager.startOnHeadless = false;
        if (!settings.GetString("botClasses").empty())
            manager.playerTemplates = Split(settings.GetString("botClasses"));
        auto& road = holder.AddComponent<ClientRoad>();
        road.manager = &manager;
        road.options.userId = user;
        road.options.characterName = settings.GetString("botCharacterName");
        road.options.standInHost = settings.GetString("standInHost");
        // The setting is 64 bits wide and is cut to 16 here, so it has to lie between 0 and 65535.
        road.options.standInPort = static_cast<uint16_t>(settings.GetInt("standInPort"));
        road.options.stepSeconds = settings.GetDouble("botStepSeconds");
        holder.AddComponent<logoutTools>().manager = &manager;
        auto& popup = holder.AddComponent<BotPopup>();
        // The same popup is given to the manager, which writes to it, and to the bot, which quotes
        // its last message when the road fails.
        manager.uiPopup = &popup;
        bot = &holder.AddComponent<Bot>();
        bot->popup = &popup;
        bot->road = &road;
        bot->manager = &manager;
        bot->options.walkTo = {static_cast<float>(settings.GetDouble("botWalkX")),
                               static_cast<float>(settings.GetDouble("botWalkY"))};
        // The same value as the road's: the road applies it to its own steps, the bot to its steps
        // after the road, except the attack.
        bot->options.stepSeconds = settings.GetDouble("botStepSeconds");
        bot->options.attackSeconds = settings.GetDouble("botAttackSeconds");
        holder.SetActive(true);
        engine::FrameLoop loop(scene, settings.GetDouble("frameRate"));
        loop.onFrame = [&] {
            if (bot->Finished()) engine::Application::RequestQuit();
        };
        loop.Run();
        // A bot that failed never reached the end of its exit step, so its client may still be
        // connected.
        if (manager.IsClientActive()) manager.StopClient();
        // The summary has to be read here, while the scene that holds the bot is still alive.
        std::printf("%s\n", bot->Summary(user).c_str());
        std::fflush(stdout);
        return bot->step() == Bot::Step::Done ? 0 : 1;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("bot stopped: ") + error.what());
        // Before the script ran (its settings, its world): the start is the step that failed.
        const std::string summary = bot ? bot->Summary(user)
                                        : nlohmann::json{{"user", user},
                                                         {"ok", false},
                                                         {"steps", nlohmann::json::array()},
                                                         {"failure", std::string("start: ") + error.what()}}
                                              .dump();
        std::printf("%s\n", summary.c_str());
        return 1;
    }
}
