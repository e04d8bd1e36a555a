/*
 * Answers random draws from queues filled by the test, one queue per kind of draw, and logs them
 * all as text. The scope class hands the source to ScopedRandomSource and keeps a plain pointer
 * for queueing.
 */
#include "engine/testing/ScriptedRandom.h"

#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine::testing {

template <class T>
T ScriptedRandom::Pop(std::deque<T>& queue, const std::string& call) {
    // Logged before the check, so a draw that fails also shows in Calls().
    calls_.push_back(call);
    if (queue.empty()) {
        // The recorded failure stands even if the code under test catches the exception.
        ADD_FAILURE() << "unexpected random draw " << call << " (nothing queued for it)";
        throw std::logic_error("unexpected random draw " + call);
    }
    T v = queue.front();
    queue.pop_front();
    return v;
}

float ScriptedRandom::Value() { return Pop(values_, "Value()"); }
int ScriptedRandom::RangeInt(int a, int b) { return Pop(ints_, fmt::format("Range({},{})", a, b)); }
float ScriptedRandom::RangeFloat(float a, float b) { return Pop(floats_, fmt::format("Range({},{})", a, b)); }
Vector2 ScriptedRandom::InsideUnitCircle() { return Pop(inside_, "InsideUnitCircle()"); }
Vector2 ScriptedRandom::OnUnitCircle() { return Pop(on_, "OnUnitCircle()"); }

bool ScriptedRandom::AllConsumed() const {
    return values_.empty() && ints_.empty() && floats_.empty() && inside_.empty() && on_.empty();
}

namespace {
std::unique_ptr<ScriptedRandom> MakeScripted(ScriptedRandom*& out) {
    auto r = std::make_unique<ScriptedRandom>();
    out = r.get();
    return r;
}
}  // namespace

// Relies on random_ being declared before scope_: the null is stored first, then MakeScripted
// overwrites it.
ScriptedRandomScope::ScriptedRandomScope() : random_(nullptr), scope_(MakeScripted(random_)) {}

}  // namespace engine::testing
