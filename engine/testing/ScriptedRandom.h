#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"

namespace engine::testing {

// A random source that returns queued values per kind of draw and fails the
// test on a draw of a kind whose queue is empty. Records every call.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom& QueueValue(float v) {
        values_.push_back(v);
        return *this;
    }
    ScriptedRandom& QueueRangeInt(int v) {
        ints_.push_back(v);
        return *this;
    }
    ScriptedRandom& QueueRangeFloat(float v) {
        floats_.push_back(v);
        return *this;
    }
    ScriptedRandom& QueueInsideUnitCircle(Vector2 v) {
        inside_.push_back(v);
        return *this;
    }
    ScriptedRandom& QueueOnUnitCircle(Vector2 v) {
        on_.push_back(v);
        return *this;
    }

    float Value() override;
    int RangeInt(int a, int b) override;
    float RangeFloat(float a, float b) override;
    Vector2 InsideUnitCircle() override;
    Vector2 OnUnitCircle() override;

    // Every queued value has been drawn.
    bool AllConsumed() const;
    // "Value()", "Range(1,5)", "Range(0.5,2)", "InsideUnitCircle()", "OnUnitCircle()".
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    template <class T>
    T Pop(std::deque<T>& queue, const std::string& call);

    std::deque<float> values_;
    std::deque<int> ints_;
    std::deque<float> floats_;
    std::deque<Vector2> inside_;
    std::deque<Vector2> on_;
    std::vector<std::string> calls_;
};

// Installs a ScriptedRandom as the shared generator for a scope:
//   engine::testing::ScriptedRandomScope random;
//   random->QueueRangeInt(3);
class ScriptedRandomScope {
public:
    ScriptedRandomScope();
    ScriptedRandom* operator->() const { return random_; }
    ScriptedRandom& operator*() const { return *random_; }

private:
    ScriptedRandom* random_;
    ScopedRandomSource scope_;
};

}  // namespace engine::testing
