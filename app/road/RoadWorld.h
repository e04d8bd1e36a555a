#pragma once

// Test-only: the client's road against a real server manager and the real
// login-certificate stand-in, both on free loopback ports, with the login
// tests' classes, on one walkable square. Every side is stepped by hand.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/road/ClientRoad.h"
#include "engine/nav/SceneNavigation.h"
#include "game/login/LobbyWorld.h"
#include "tools/certstandin/LoginCertStandIn.h"

class RoadWorld : public LobbyWorld {
protected:
    void SetUp() override {
        LobbyWorld::SetUp();
        if (!server) return;
        Walkable(*serverScene);
        standIn = std::make_unique<LoginCertStandIn>(LoginCertStandIn::Settings::ForLocalServer(server->server.Port()));
        standIn->Start();
    }
    void TearDown() override {
        if (standIn) standIn->Stop();
        LobbyWorld::TearDown();
    }

    static void Walkable(engine::Scene& scene) {
        engine::nav::SceneNavigation::LoadSceneSection(
            scene,
            nlohmann::json::parse(R"({"walkableAreas": [{"points": [[-10, -10], [40, -10], [40, 30], [-10, 30]]}]})"));
    }

    ClientRoad& Road(const std::string& user, const std::string& name, uint16_t standInPort = 0) {
        Client& c = clients.emplace_back();
        c.scene = std::make_unique<engine::Scene>(time, "road" + std::to_string(clients.size()));
        Walkable(*c.scene);
        engine::GameObject& holder = c.scene->CreateObject("NetworkManager");
        c.manager = &holder.AddComponent<NetworkManagerMMO>();
        Configure(*c.manager);
        c.popup = &holder.AddComponent<RecordingPopup>();
        c.manager->uiPopup = c.popup;
        auto& road = holder.AddComponent<ClientRoad>();
        road.options.userId = user;
        road.options.characterName = name;
        road.options.standInPort = standInPort ? standInPort : standIn->Port();
        return road;
    }

    bool Ends(ClientRoad& road) {
        return Until(
            [&] { return road.step() == ClientRoad::Step::InWorld || road.step() == ClientRoad::Step::Failed; });
    }

    // Frames of dt until the condition holds, at most frames of them.
    template <class Condition>
    bool Stepping(double dt, int frames, Condition condition) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Frame(dt);
        }
        return condition();
    }

    std::unique_ptr<LoginCertStandIn> standIn;
};
