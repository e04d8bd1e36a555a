/*
 * Turns polygons into the triangles a mesh is baked from, either added one by one or read from a
 * scene's JSON section. FromJson overlays the given settings on the defaults, then feeds the
 * polygons through AddWalkableArea or AddObstacle, which triangulate them. Input of the wrong
 * shape throws and yields no source, while a well-formed polygon that cannot be used costs a
 * warning and only itself.
 */
#include "engine/nav/NavMeshSource.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::nav {

namespace {

std::vector<Vector2> ReadPoints(const nlohmann::json& entry) {
    const nlohmann::json& points = entry.at("points");
    if (!points.is_array()) throw std::runtime_error("navigation: \"points\" must be an array");
    std::vector<Vector2> polygon;
    polygon.reserve(points.size());
    for (const nlohmann::json& p : points) {
        // The array and size tests come first because p[0] and p[1] on a const JSON array are not
        // bounds-checked.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            throw std::runtime_error("navigation: a point must be [x, y]");
        polygon.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return polygon;
}

// A whole number that fits an int; a larger one would wrap into another,
// plausible value (4294967360 into 64).
std::optional<int> WholeNumber(const nlohmann::json& value) {
    // A number written with a fraction is stored as floating point, so 64.5 and also 64.0 are
    // refused.
    if (!value.is_number_integer()) return std::nullopt;
    // Non-negative numbers parse as unsigned. They are compared as uint64_t, since one past the
    // int64_t range would turn negative there: 18446744073709551615 would read as -1 and pass.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= uint64_t(INT_MAX) ? std::optional<int>(int(value.get<uint64_t>()))
                                                          : std::nullopt;
    const int64_t v = value.get<int64_t>();
    return v >= INT_MIN && v <= INT_MAX ? std::optional<int>(int(v)) : std::nullopt;
}

void ReadSetting(const nlohmann::json& settings, const char* key, float& value) {
    if (auto it = settings.find(key); it != settings.end()) value = it->get<float>();
}

void ReadSetting(const nlohmann::json& settings, const char* key, int& value) {
    auto it = settings.find(key);
    if (it == settings.end()) return;
    const std::optional<int> v = WholeNumber(*it);
    if (!v)
        throw std::runtime_error(
            fmt::format("navigation: \"{}\" must be a whole number within int range, not {}", key, it->dump()));
    value = *v;
}

}  // namespace

bool NavMeshSource::AddWalkableArea(const std::vector<Vector2>& polygon, int area) {
    if (area < 0 || area >= kMaxAreas) {
        Log::Warning("navigation: walkable area index " + std::to_string(area) + " outside 0..15, polygon left out");
        return false;
    }
    Area entry;
    entry.area = area;
    std::string problem;
    // Triangulated into a local entry, so a refused polygon leaves `areas` untouched.
    if (!PolygonTriangulator::Triangulate(polygon, entry.triangles, problem)) {
        Log::Warning("navigation: walkable area polygon left out (" + problem + ")");
        return false;
    }
    areas.push_back(std::move(entry));
    return true;
}

bool NavMeshSource::AddObstacle(const std::vector<Vector2>& polygon) {
    std::string problem;
    // Obstacles carry no index, so their triangles share one list instead of an entry per polygon.
    if (!PolygonTriangulator::Triangulate(polygon, obstacleTriangles, problem)) {
        Log::Warning("navigation: obstacle polygon left out (" + problem + ")");
        return false;
    }
    return true;
}

NavMeshSource NavMeshSource::FromJson(const nlohmann::json& section) {
    if (!section.is_object()) throw std::runtime_error("navigation: section must be an object");
    NavMeshSource source;
    if (auto it = section.find("settings"); it != section.end()) {
        NavMeshBuildSettings& s = source.settings;
        ReadSetting(*it, "cellSize", s.cellSize);
        ReadSetting(*it, "cellHeight", s.cellHeight);
        ReadSetting(*it, "agentRadius", s.agentRadius);
        ReadSetting(*it, "agentHeight", s.agentHeight);
        ReadSetting(*it, "agentMaxClimb", s.agentMaxClimb);
        ReadSetting(*it, "tileSize", s.tileSize);
        ReadSetting(*it, "maxObstacles", s.maxObstacles);
    }
    if (auto it = section.find("walkableAreas"); it != section.end()) {
        for (const nlohmann::json& entry : *it) {
            // Points are read before the index, so malformed points throw even where the index
            // would only have cost a warning.
            std::vector<Vector2> points = ReadPoints(entry);
            const auto area = entry.find("area");
            if (area == entry.end()) {
                source.AddWalkableArea(points);
                continue;
            }
            // Two kinds of bad index: 1.5 or a string breaks the format and throws, while
            // 4294967298 is whole but too large and only drops the polygon. Wrapped into an int it
            // would have become 2, a valid area.
            if (!area->is_number_integer()) throw std::runtime_error("navigation: \"area\" must be a whole number");
            // An index past int range is out of range, not wrapped into it.
            if (const std::optional<int> index = WholeNumber(*area))
                source.AddWalkableArea(points, *index);
            else
                Log::Warning("navigation: walkable area index " + area->dump() + " outside 0..15, polygon left out");
        }
    }
    if (auto it = section.find("obstacles"); it != section.end()) {
        for (const nlohmann::json& entry : *it) source.AddObstacle(ReadPoints(entry));
    }
    return source;
}

}  // namespace engine::nav
