/*
 * Checks lookup, folder listing, error messages and root choice of Resources against files in a
 * temporary folder. The fixture registers three JSON types; its tests write files with Put and
 * load them through typed calls, which filter by dynamic_cast. The index is built on the first
 * load, so files written before it are found without more work, while later ones need Rescan.
 */
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/testing/ScopedEnv.h"
#include "engine/testing/TempFolder.h"

namespace engine {
namespace {

// Its FromJson has the signature the RegisterType template calls. The exceptions it lets out carry
// no file name; LoadFile adds that.
class Definition : public Asset {
public:
    int power = 0;
    static std::unique_ptr<Definition> FromJson(const nlohmann::json& j, Resources&) {
        auto d = std::make_unique<Definition>();
        if (!j.contains("power")) throw std::invalid_argument("missing field \"power\"");
        d->power = j.at("power").get<int>();
        return d;
    }
};

// A subclass, so a request for Definition must also return it, while a request for Special leaves
// plain Definitions out.
class Special : public Definition {
public:
    static std::unique_ptr<Definition> FromJson(const nlohmann::json& j, Resources& r) {
        auto base = Definition::FromJson(j, r);
        auto s = std::make_unique<Special>();
        s->power = base->power;
        return s;
    }
};

class Other : public Asset {};

class ResourcesTest : public ::testing::Test {
protected:
    // Declared before res, whose root it supplies, and so destroyed after it.
    testing::TempFolder folder;
    Resources res{folder.Path()};

    void SetUp() override {
        res.RegisterType<Definition>("Definition");
        res.RegisterType("Special", [](const nlohmann::json& j, Resources& r) -> std::unique_ptr<Asset> {
            return Special::FromJson(j, r);
        });
        res.RegisterType("Other", [](const nlohmann::json&, Resources&) -> std::unique_ptr<Asset> {
            return std::make_unique<Other>();
        });
    }
    void Put(const std::string& path, const std::string& json) { folder.Write(path, json); }
};

TEST_F(ResourcesTest, LoadPathFindsTheAssetOnceOrNone) {
    Put("Item.json", R"({"type": "Definition", "power": 3})");
    const Definition* d = res.LoadPath<Definition>("Item");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->power, 3);
    EXPECT_EQ(d->Name(), "Item");
    EXPECT_EQ(d->ResourcePath(), "Item");
    EXPECT_EQ(res.LoadPath<Definition>("Item"), d);   // loaded once
    EXPECT_EQ(res.LoadPath<Other>("Item"), nullptr);  // not of that class
    EXPECT_EQ(res.LoadPath<Definition>("Missing"), nullptr);
    // Keys are compared as exact strings, so this misses even where the file system ignores case.
    EXPECT_EQ(res.LoadPath<Definition>("item"), nullptr);  // case-sensitive
}

TEST_F(ResourcesTest, LoadFolderIsRecursiveTypeFilteredAndSortedBytewise) {
    Put("Skills/b.json", R"({"type": "Definition", "power": 2})");
    Put("Skills/A.json", R"({"type": "Special", "power": 1})");
    Put("Skills/Sub/a.json", R"({"type": "Definition", "power": 4})");
    Put("Skills/a.json", R"({"type": "Definition", "power": 3})");
    Put("Skills/x.json", R"({"type": "Other"})");
    // No loader is registered for .txt, so LoadFile returns null and the listing skips it.
    Put("Skills/notes.txt", "not an asset");
    // Shares the letters but not the slash of the prefix Skills/, so its 9 must not appear.
    Put("SkillsExtra/c.json", R"({"type": "Definition", "power": 9})");
    std::vector<int> powers;
    std::vector<std::string> names;
    for (const Definition* d : res.LoadFolder<Definition>("Skills/")) {
        powers.push_back(d->power);
        names.push_back(d->Name());
    }
    // "A" < "Sub/" < "a" < "b" bytewise; the repeated name "a" appears twice.
    EXPECT_EQ(powers, (std::vector<int>{1, 4, 3, 2}));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "a", "b"}));
    // Without the trailing slash the folder is the same, as LoadUnder adds one.
    EXPECT_EQ(res.LoadFolder<Special>("Skills").size(), 1u);
    EXPECT_EQ(res.LoadFolder<Other>("Skills").size(), 1u);
    EXPECT_TRUE(res.LoadFolder<Definition>("Nothing/").empty());
}

TEST_F(ResourcesTest, BadAssetsAreClearErrorsNamingTheFile) {
    struct Case {
        const char* file;
        const char* content;
        const char* problem;
    };
    // The first three fail inside Resources, the last two inside Definition::FromJson.
    const Case cases[] = {
        {"Bad/Broken.json", R"({"type": "Definition", "power": )", "broken JSON"},
        {"Bad/Unknown.json", R"({"type": "Nope"})", "unknown type \"Nope\""},
        {"Bad/NoType.json", R"({"power": 1})", "has no \"type\" text"},
        {"Bad/Missing.json", R"({"type": "Definition"})", "missing field \"power\""},
        {"Bad/Wrong.json", R"({"type": "Definition", "power": "lots"})", "type must be number"},
    };
    for (const Case& c : cases) {
        Put(c.file, c.content);
        // Earlier rounds have built the index, so without this the new file would be a miss and
        // LoadPath would return null instead of throwing.
        res.Rescan();
        // Cuts the five characters of .json: Bad/Broken.json becomes Bad/Broken.
        std::string path = std::string(c.file).substr(0, std::string(c.file).size() - 5);
        try {
            res.LoadPath<Definition>(path);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const AssetError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find((folder.Path() / c.file).generic_string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST_F(ResourcesTest, ExtensionLoadersServeOtherFiles) {
    struct Blob : Asset {
        std::uintmax_t size = 0;
    };
    res.RegisterExtension(".png", [](const std::filesystem::path& file, Resources&) -> std::unique_ptr<Asset> {
        auto b = std::make_unique<Blob>();
        b->size = std::filesystem::file_size(file);
        return b;
    });
    Put("Sprites/Hero.png", "1234");
    // Both files share one key. The sorted list loads Hero.json first, as Other, and the cast to
    // Blob passes over it to the .png.
    Put("Sprites/Hero.json", R"({"type": "Other"})");
    const Blob* b = res.LoadPath<Blob>("Sprites/Hero");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 4u);
    EXPECT_NE(res.LoadPath<Other>("Sprites/Hero"), nullptr);  // same path, other class
}

// Runs the same whether CTest sets HANEUL_ASSETS or the binary runs by hand.
TEST(ResourcesRoot, FollowsHaneulAssetsElseTheWorkingDirectory) {
    testing::ScopedEnv assets("HANEUL_ASSETS", "/srv/haneul/assets");
    EXPECT_EQ(Resources::DefaultRoot(), std::filesystem::path("/srv/haneul/assets/Resources"));
    // The variable is read on each call, so the change takes effect at once and the relative
    // fallback applies.
    assets.Set(nullptr);
    EXPECT_EQ(Resources::DefaultRoot(), std::filesystem::path("assets/Resources"));
}

}  // namespace
}  // namespace engine
