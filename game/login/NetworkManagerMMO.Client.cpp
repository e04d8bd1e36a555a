/*
 * Runs the client's side of login and the lobby. Connecting registers the message handlers, sends
 * the hashed account and version, and moves the state to Handshake. The server's character list
 * then moves it to Lobby, where each character is shown at the seat with its index and the last
 * selection is restored. An error message is shown and may end the connection, and a disconnect
 * returns the state to Offline. The position in the character list ties everything together: the
 * seat, the preview's index and the stored selection all use it.
 */
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "game/actors/Player.h"
#include "game/client/services/SelectableCharacter.h"
#include "game/client/services/UIPopup.h"
#include "game/content/Utils.h"
#include "game/login/NetworkManagerMMO.h"

using engine::GameObject;
using engine::net::NetworkConnection;

// The handlers are registered before the login goes out, so that a quick answer finds them in
// place.
void NetworkManagerMMO::OnClientConnect(NetworkConnection& connection) {
    client.RegisterHandler<CharactersAvailableMsg>([this](CharactersAvailableMsg& m) { OnCharactersAvailable(m); });
    client.RegisterHandler<ErrorMsg>([this](ErrorMsg& m) { OnError(m); });
    LoginMsg login;
    // The account is part of its own salt, so different accounts get different salts, while the
    // same account and loginSalt give the same hash on every connect.
    login.account = Utils::PBKDF2Hash(loginAccount, loginSalt + loginAccount);
    login.version = applicationVersion;
    client.Send(login);
    engine::Log::Info("ApplicationVersion = " + applicationVersion);
    state = NetworkState::Handshake;
    HookRegistry<NetworkManagerMMO>::Invoke(this, "OnClientConnect_", HookArgs{&connection});
    client.Ready();
}

void NetworkManagerMMO::OnClientDisconnect(NetworkConnection& connection) {
    ShowPopup("Disconnected.");
    NetworkManager::OnClientDisconnect(connection);
    state = NetworkState::Offline;
    // Runs after the base handler and the state change, so hooks already see Offline.
    HookRegistry<NetworkManagerMMO>::Invoke(this, "OnClientDisconnect_", HookArgs{&connection});
}

void NetworkManagerMMO::ShowPopup(const std::string& text) {
    UIPopup* popup = uiPopup ? uiPopup : RoadScene().FindObjectOfType<UIPopup>();
    if (popup) {
        popup->Show(text, nullptr);
    } else {
        // A client without screens (headless, a bot) keeps what it was told.
        engine::Log::Info("popup: " + text);
    }
}

// The text is shown before the connection is closed. When a server is active in this process too,
// the client is part of a host, so the host is stopped instead of the client alone.
void NetworkManagerMMO::OnError(ErrorMsg& message) {
    ShowPopup(message.text);
    if (!message.causesDisconnect) return;
    if (server.Active()) {
        StopHost();
    } else {
        StopClient();
    }
}

void NetworkManagerMMO::OnCharactersAvailable(CharactersAvailableMsg& message) {
    // A list that reads as none is an empty one.
    if (!message.characters) message.characters.emplace();
    // Copied after the absent list has been replaced, so the kept message has a list too.
    charactersAvailableMsg = message;
    state = NetworkState::Lobby;
    // Must come before the loop: previews are added under the seats, and those of an earlier list
    // would otherwise remain beside the new ones.
    ClearPreviews();
    const auto& classes = GetPlayerClasses();
    const std::vector<CharacterPreview>& characters = *message.characters;
    // Characters beyond the last seat get no preview. One skipped for a missing seat or an unknown
    // class leaves its place empty instead of moving the rest up, so character 2 still sits at
    // seat 2 when character 1 is skipped.
    for (size_t i = 0; i < characters.size() && i < selectionLocations.size(); ++i) {
        GameObject* location = selectionLocations[i].Get();
        if (!location) continue;
        const engine::Template* playerClass = nullptr;
        for (const engine::Template* t : classes) {
            if (t->Name() == characters[i].className) {
                playerClass = t;
                break;
            }
        }
        if (!playerClass) {
            engine::Log::Warning("no player template found for class " + characters[i].className);
            continue;
        }
        LoadPreview(*location, *playerClass, characters[i], static_cast<int32_t>(i));
    }
    if (GameObject* view = selectionCameraLocation.Get()) {
        if (engine::render::Camera* camera = engine::render::Camera::Main(RoadScene())) {
            camera->GetTransform().SetPosition(view->GetTransform().Position());
            camera->GetTransform().SetEulerAngles(view->GetTransform().EulerAngles());
        }
    }
    // Comes before the selection is restored, so objects that a hook adds to or removes from the
    // seats count there.
    HookRegistry<NetworkManagerMMO>::Invoke(this, "OnClientCharactersAvailable_", HookArgs{message});
    RestoreSelection();
}

// The object is placed under its seat, and RestoreSelection relies on that: it takes a seat with a
// child as one that holds a preview.
void NetworkManagerMMO::LoadPreview(GameObject& location, const engine::Template& playerClass,
                                    const CharacterPreview& preview, int32_t index) {
    GameObject& object = RoadScene().Instantiate(playerClass, location.GetTransform().Position(),
                                                 location.GetTransform().EulerAngles(), &location);
    object.SetName(preview.name);
    if (Player* player = object.GetComponent<Player>()) {
        player->SetClassName(preview.className);
        player->_level = preview.level;
        // Showing each worn item on the sprite comes with the equipment's presentation.
        if (preview.equipment)
            for (const ItemSlot& slot : *preview.equipment) player->equipment.Add(slot);
    }
    object.AddComponent<SelectableCharacter>().index = index;
}

// Chooses the selected index, with -1 meaning none. A stored 2 whose seat is empty falls back to 0
// if seat 0 holds a preview, otherwise to -1. The fallback is not saved, so the stored 2 applies
// again once that seat is filled.
void NetworkManagerMMO::RestoreSelection() {
    auto holdsPreview = [this](int32_t i) {
        // The range check comes first because the stored index may be negative or from a longer
        // list.
        if (i < 0 || i >= static_cast<int32_t>(selectionLocations.size())) return false;
        GameObject* location = selectionLocations[static_cast<size_t>(i)].Get();
        return location && location->ChildCount() > 0;
    };
    engine::Preferences& preferences = engine::Preferences::Shared();
    if (preferences.HasKey(SelectionPreference)) {
        selection = preferences.GetInt(SelectionPreference);
        // A stored 0 stays even without a preview there.
        if (selection > 0 && !holdsPreview(selection)) selection = holdsPreview(0) ? 0 : -1;
        return;
    }
    selection = holdsPreview(0) ? 0 : -1;
    // Only a real selection is stored. Saving -1 would make the key exist, and the branch above
    // would then keep -1 even after a first character appears.
    if (selection == 0) preferences.SetInt(SelectionPreference, 0);
}
