/*
 * Checks that an AudioSource authored as JSON arrives in the scene with its fields, plays through
 * the mixer, survives capture into a template, and is refused with a clear error when a value is
 * bad. The fixture registers the component, gives the scene an AudioSystem on a fake mixer and
 * loads templates from JSON. Instantiating a template then runs the component's own start-up, and
 * the tests read both the source and the mixer's channels.
 */
#include "engine/audio/AudioComponents.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/FakeMixer.h"
#include "engine/core/AssetError.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TemplateFiles.h"

namespace engine::audio {
namespace {

class AudioComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioComponents(registry);
        auto m = std::make_unique<FakeMixer>();
        // The raw pointer is taken before the move below; from then on the AudioSystem owns the
        // mixer.
        mixer = m.get();
        mixer->AddClip("Sounds/Fountain", 2.0f);
        audio = &s.scene.SetService(std::make_shared<AudioSystem>(std::move(m)));
    }
    const Template* Load(const std::string& name, nlohmann::json root) { return files.Load(name, std::move(root)); }

    // Declared before files, which is constructed with it.
    ComponentRegistry registry;
    testing::TemplateFiles files{registry};
    testing::SteppedScene s;
    FakeMixer* mixer = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioComponentsTest, AnAuthoredSourcePlaysItsClipOnAwakeWithItsVolumeGroupAndLoop) {
    audio->Group("Ambience").volume = 0.5f;
    const Template* t = Load("Fountain", nlohmann::json::parse(R"({
      "components": [{"type": "AudioSource", "clip": "Sounds/Fountain", "volume": 0.8, "loop": true,
                      "group": "Ambience", "playOnAwake": true}]
    })"));
    ASSERT_NE(t, nullptr);
    auto* source = s.scene.Instantiate(*t).GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clipPath, "Sounds/Fountain");
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->group, "Ambience");
    EXPECT_TRUE(source->playOnAwake);

    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(mixer->ChannelsPlaying("Sounds/Fountain").size(), 1u);
    // The source's 0.8 times its group's 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(mixer->At(mixer->ChannelsPlaying("Sounds/Fountain")[0]).volume, 0.4f);
    s.StepSeconds(3.0);  // past the clip's length: looped
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioComponentsTest, AnUnauthoredSourceIsSilentAndACloneKeepsThePath) {
    const Template* t =
        Load("Quiet", nlohmann::json::parse(R"({"components": [{"type": "AudioSource", "clip": null}]})"));
    ASSERT_NE(t, nullptr);
    GameObject& quiet = s.scene.Instantiate(*t);
    auto* source = quiet.GetComponent<AudioSource>();
    EXPECT_FALSE(source->IsPlaying());
    // A null clip gives an empty clipPath, so Sync loads nothing and Play leaves the source
    // stopped.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());  // no clip, nothing to play

    source->clipPath = "Sounds/Fountain";
    source->volume = 0.25f;
    source->group = "Effects";
    // Capture goes through the declared fields, so the copy gets the path and loads its clip at
    // the first Play. playOnAwake is false, which keeps it silent until then.
    auto copy = Template::Capture(quiet, registry);
    auto* cloned = s.scene.Instantiate(*copy).GetComponent<AudioSource>();
    EXPECT_EQ(cloned->clipPath, "Sounds/Fountain");
    EXPECT_FLOAT_EQ(cloned->volume, 0.25f);
    EXPECT_EQ(cloned->group, "Effects");
    EXPECT_FALSE(cloned->IsPlaying());
    cloned->Play();
    EXPECT_TRUE(cloned->IsPlaying());
}

TEST_F(AudioComponentsTest, BadValuesAreErrorsNamingTheFileAndTheField) {
    struct Case {
        const char* component;
        const char* field;
        const char* problem;
    };
    // The clip and volume texts come from the setters in AudioSource::DeclareFields, the others
    // from the general checks of types and field names.
    const Case cases[] = {
        {R"({"type": "AudioSource", "clip": 7})", "clip", "a clip must be a sound path or null"},
        {R"({"type": "AudioSource", "volume": "loud"})", "volume", "a volume must be a number in 0..1"},
        {R"({"type": "AudioSource", "volume": 1.5})", "volume", "a volume must be a number in 0..1"},
        {R"({"type": "AudioSource", "loop": 1})", "loop", "type must be boolean"},
        {R"({"type": "AudioSource", "group": ["Music"]})", "group", "type must be string"},
        {R"({"type": "AudioSource", "playOnAwake": "true"})", "playOnAwake", "type must be boolean"},
        {R"({"type": "AudioSource", "pitch": 2})", "pitch", "unknown field"},
    };
    for (const Case& c : cases) {
        // Stays "loaded" when nothing is thrown, so a bad value that gets through fails the
        // searches below with a readable message.
        std::string error = "loaded";
        try {
            Load("Bad", {{"components", nlohmann::json::array({nlohmann::json::parse(c.component)})}});
        } catch (const AssetError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("Prefabs/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("component 'AudioSource'"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.component << " -> " << error;
    }
}

}  // namespace
}  // namespace engine::audio
