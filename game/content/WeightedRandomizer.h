#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "game/content/IRandomizationProvider.h"

template <typename T>
struct WeightedChance {
    T Value{};
    float Weight = 0.0f;
    // The cumulative weight, written by the randomizer.
    float AdjustedWeight = 0.0f;
};

namespace weighted_detail {

// Whether the weights, each taken as a decimal of seven significant digits,
// add up to exactly 1. A weight outside the decimal range (or NaN) throws
// std::overflow_error.
bool SumsToExactlyOne(std::span<const float> weights);

std::shared_ptr<IRandomizationProvider> DefaultProvider();

template <typename T>
bool SameValue(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

// Ascending, with NaN before every number so that sorting stays well defined.
inline bool WeightLess(float a, float b) {
    if (std::isnan(a)) return !std::isnan(b);
    if (std::isnan(b)) return false;
    return a < b;
}

}  // namespace weighted_detail

// Picks one of a set of values at random, each with its weight; the weights
// must add up to exactly 1.
template <typename T>
class WeightedRandomizer {
public:
    const std::shared_ptr<IRandomizationProvider>& Provider() const { return provider; }
    void SetProvider(std::shared_ptr<IRandomizationProvider> value) { provider = std::move(value); }

    // A weight of exactly 0 throws std::invalid_argument; negative weights are accepted.
    void AddOrUpdateWeight(const T& value, float weight) {
        if (weight == 0.0f) throw std::invalid_argument("weighted value cannot have a 0% chance.");
        adjusted = false;
        for (WeightedChance<T>& chance : weights)
            if (weighted_detail::SameValue(chance.Value, value)) {
                chance.Weight = weight;
                return;
            }
        weights.push_back(WeightedChance<T>{value, weight, 0.0f});
    }

    void RemoveWeight(const T& value) {
        for (auto it = weights.begin(); it != weights.end(); ++it)
            if (weighted_detail::SameValue(it->Value, value)) {
                weights.erase(it);
                adjusted = false;
                return;
            }
    }

    void ClearWeights() {
        weights.clear();
        adjusted = false;
    }

    // Cumulative weights in ascending weight order. Weights that do not add
    // up to 1 throw std::logic_error; the list then keeps its order and the
    // next draw checks again.
    void CalculateAdjustedWeights() {
        std::vector<size_t> order(weights.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return weighted_detail::WeightLess(weights[a].Weight, weights[b].Weight);
        });
        std::vector<float> sorted;
        sorted.reserve(order.size());
        float running = 0.0f;
        for (size_t i = 0; i < order.size(); ++i) {
            WeightedChance<T>& chance = weights[order[i]];
            running = i == 0 ? chance.Weight : chance.Weight + running;
            chance.AdjustedWeight = running;
            sorted.push_back(chance.Weight);
        }
        if (!weighted_detail::SumsToExactlyOne(sorted))
            throw std::logic_error("The weights of all items must add up to 1.0 ");
        std::vector<WeightedChance<T>> reordered;
        reordered.reserve(order.size());
        for (size_t index : order) reordered.push_back(weights[index]);
        std::stable_sort(reordered.begin(), reordered.end(), [](const auto& a, const auto& b) {
            return weighted_detail::WeightLess(a.AdjustedWeight, b.AdjustedWeight);
        });
        weights = std::move(reordered);
        adjusted = true;
    }

    // One weighted draw: the first entry whose cumulative weight reaches the
    // provider's value. A value past the last cumulative weight (a single-
    // precision running sum may end just below 1) gives the last entry.
    T GetNext() {
        if (!provider) provider = weighted_detail::DefaultProvider();
        if (!adjusted) CalculateAdjustedWeights();
        double d = provider->NextRandomValue();
        for (const WeightedChance<T>& chance : weights)
            if (static_cast<double>(chance.AdjustedWeight) >= d) return chance.Value;
        return weights.back().Value;
    }

    const std::vector<WeightedChance<T>>& Weights() const { return weights; }

private:
    bool adjusted = false;
    std::vector<WeightedChance<T>> weights;
    std::shared_ptr<IRandomizationProvider> provider;
};
