/*
 * Keeps one ordered list of callbacks per frame phase and runs a phase's list on request. Add
 * hands out increasing ids, and Remove and Run look entries up by id because positions shift when
 * a list changes. A system may therefore edit the lists while Run is calling it.
 */
#include "engine/core/FrameSystems.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Guarded.h"

namespace engine {

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input: return "Input";
        case FramePhase::NetworkReceive: return "NetworkReceive";
        case FramePhase::BeforeFixedStep: return "BeforeFixedStep";
        case FramePhase::AfterFixedStep: return "AfterFixedStep";
        case FramePhase::Tick: return "Tick";
        case FramePhase::LateTick: return "LateTick";
        case FramePhase::PostLate: return "PostLate";
        case FramePhase::NetworkSend: return "NetworkSend";
        case FramePhase::Render: return "Render";
        case FramePhase::EndOfFrame: return "EndOfFrame";
    }
    return "?";
}

FrameSystems::SystemId FrameSystems::Add(FramePhase phase, std::string name, Callback callback, int order) {
    auto& list = phases_[static_cast<size_t>(phase)];
    SystemId id = nextId_++;
    // Finds the first entry with a greater order, so equal orders keep the order of addition:
    // adding 0 to orders 0, 0, 5 inserts at index 2.
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Entry& e) { return o < e.order; });
    list.insert(at, Entry{id, std::move(name), std::move(callback), order});
    return id;
}

// An id does not tell its phase, so all the lists are searched.
void FrameSystems::Remove(SystemId id) {
    for (auto& list : phases_) {
        for (auto& e : list) {
            if (e.id == id) e.callback = nullptr;
        }
        std::erase_if(list, [](const Entry& e) { return !e.callback; });
    }
}

size_t FrameSystems::Count(FramePhase phase) const { return phases_[static_cast<size_t>(phase)].size(); }

namespace {
// "<phase> system", the step named when a system fails, made once.
std::string_view StepName(FramePhase phase) {
    // Static storage keeps the returned views valid after the call.
    static const auto names = [] {
        std::array<std::string, kFramePhaseCount> all;
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = fmt::format("{} system", FramePhaseName(static_cast<FramePhase>(i)));
        }
        return all;
    }();
    return names[static_cast<size_t>(phase)];
}
}  // namespace

void FrameSystems::Run(FramePhase phase, Scene& scene) {
    auto& list = phases_[static_cast<size_t>(phase)];
    if (list.empty()) return;
    // Walk by id so systems may add or remove systems while running.
    std::vector<SystemId> ids;
    // The snapshot also means that a system added to this phase during the run is first called on
    // the next run.
    ids.reserve(list.size());
    for (const auto& e : list) ids.push_back(e.id);
    for (SystemId id : ids) {
        auto it = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
        if (it == list.end()) continue;
        Callback callback = it->callback;  // a copy survives self-removal
        // Copied because Guarded holds only a view, and the callback may remove or move the entry
        // before a failure is logged.
        std::string name = it->name;
        Guarded(StepName(phase), name, [&] { callback(scene); });
    }
}

}  // namespace engine
