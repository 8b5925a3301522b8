/*
 * Checks how sound names and their data get from JSON into the program: first the registry file,
 * then the content check that compares prefabs with it, then sound fields in scenes. Failures are
 * compared as full message texts, including the JSON pointer to the bad value, so a change of
 * wording or order shows up here. The scene tests use a small component with sound fields, which
 * has to be registered as a type before scene data can name it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/TestTypes.h"

namespace gatehold::test {
namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Turns errors into plain strings, in their order, so that a mismatch prints readable text.
std::vector<std::string> Texts(const LoadErrors& errors) {
    std::vector<std::string> out;
    for (const LoadError& e : errors)
        out.push_back(e.ToString());
    return out;
}

// --- The registry file
// ----------------------------------------------------------------------------

struct BadRegistry {
    const char* name;
    const char* text;
    // The complete list in the order of reporting; a missing, extra or reordered message fails the
    // case.
    std::vector<std::string> errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadRegistry. Without it, a failing case would be printed as raw bytes.
void PrintTo(const BadRegistry& c, std::ostream* os) {
    *os << c.name;
}

class RegistryErrors : public ::testing::TestWithParam<BadRegistry> {};

TEST_P(RegistryErrors, ListEveryErrorAndKeepTheEarlierSounds) {
    const BadRegistry& c = GetParam();
    SoundRegistry registry;
    LoadErrors errors;
    // A good load first, so there is something for the failed one to spare. It adds no errors,
    // since the same list is compared with the expected texts below.
    ASSERT_TRUE(registry.LoadText(R"({"Old": {"length": 1}})", "sounds.json", errors));
    EXPECT_FALSE(registry.LoadText(c.text, "sounds.json", errors));
    EXPECT_EQ(Texts(errors), c.errors);
    // A failed load neither clears the registry nor adds part of the new text: Old is still the
    // single entry.
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.At(0).name, "Old");
}

// Each text breaks one rule, except EveryBadValueOfOneSound, which shows that reading goes on
// after the first bad value. Bounds count too: length 0 is refused because it must be above 0, and
// the number 1 does not pass for true. In pointers a slash inside a name is written ~1, so
// Gate/Hit becomes /Gate~1Hit. The malformed text is 8 characters long, hence the error at column
// 9.
const BadRegistry kBadRegistries[] = {
    {"NotAnObject",
     "[1, 2]",
     {"sounds.json: /: expected an object mapping sound names to sounds, got an array of 2"}},
    {"SoundNotAnObject",
     R"({"Hit": 3})",
     {"sounds.json: /Hit: expected an object with the sound's \"length\", got the number 3"}},
    {"LengthMissing",
     R"({"Hit": {"volume": 0.5}})",
     {"sounds.json: /Hit: \"length\" is required (seconds at pitch 1)"}},
    {"EveryBadValueOfOneSound",
     R"({"Hit": {"length": 0, "volume": 1.5, "loop": "yes", "spatial": 1}})",
     {"sounds.json: /Hit/length: expected a length in seconds above 0, got the number 0",
      "sounds.json: /Hit/volume: expected a volume from 0 to 1, got the number 1.5",
      "sounds.json: /Hit/loop: expected true or false, got the string \"yes\"",
      "sounds.json: /Hit/spatial: expected true or false, got the number 1"}},
    {"UnknownMemberWithEscapedPointer",
     R"({"Gate/Hit": {"length": 1, "lenght": 2}})",
     {"sounds.json: /Gate~1Hit/lenght: unknown member \"lenght\" (length, volume, loop, spatial, "
      "ignoresPause)"}},
    {"EmptyName", R"({"": {"length": 1}})", {"sounds.json: /: a sound needs a name"}},
    {"NameGivenTwice",
     R"({"Hit": {"length": 1}, "Hit": {"length": 2}})",
     {"sounds.json: /Hit: member given twice in one object"}},
    {"MalformedJson",
     R"({"Hit": )",
     {"sounds.json: /: malformed JSON: parse error at line 1, column 9: syntax error while "
      "parsing value - unexpected end of input; expected '[', '{', or a literal"}},
};
// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryErrors, ::testing::ValuesIn(kBadRegistries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundRegistryTest, ReadsDefaultsAndKeepsAuthoredOrder) {
    SoundRegistry registry;
    LoadErrors errors;
    ASSERT_TRUE(registry.LoadText(
        R"({"Zap": {"length": 0.25}, "Amb": {"length": 3, "volume": 0.5, "loop": true,
            "spatial": true, "ignoresPause": true}})",
        "sounds.json", errors));
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_TRUE(registry.isLoaded());
    ASSERT_EQ(registry.size(), 2u);
    // Zap comes before Amb in the text but after it in the alphabet, so finding it at index 0
    // proves that the order is not a sorted one.
    const SoundInfo& zap = registry.At(0);
    EXPECT_EQ(zap.name, "Zap");
    EXPECT_FLOAT_EQ(zap.length, 0.25f);
    EXPECT_EQ(zap.volume, 1);
    EXPECT_FALSE(zap.loop || zap.spatial || zap.ignoresPause);
    const SoundInfo* amb = registry.Find("Amb");
    ASSERT_NE(amb, nullptr);
    EXPECT_TRUE(amb->loop && amb->spatial && amb->ignoresPause);
    EXPECT_EQ(registry.Find("amb"), nullptr);  // names are case-sensitive
}

TEST(SoundRegistryTest, ContentWithoutASoundFileHasNoSoundsAndNoError) {
    TempDir dir;
    Content content(dir.path().string(), ProjectSettings{});
    SoundRegistry registry;
    LoadErrors errors;
    // A missing sound file counts as success; isLoaded is what tells it apart from a file that was
    // read.
    EXPECT_TRUE(registry.Load(content, errors));
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_FALSE(registry.isLoaded());
}

TEST(SoundRegistryTest, ShippedSoundsLoad) {
    LoadErrors errors;
    auto content = Content::Open(GATEHOLD_CONTENT_DIR, errors);
    ASSERT_NE(content, nullptr);
    SoundRegistry registry;
    // The message is built only when the assertion fails, so front() is not called on the empty
    // list of a good load.
    ASSERT_TRUE(registry.Load(*content, errors)) << Texts(errors).front();
    for (const char* name : {"EnemySpawn", "ArrowShot", "ArrowHit", "WaveStart", "GateHit",
                             "DoorExplosion", "Victory", "Defeat", "Voice_Welcome"})
        EXPECT_NE(registry.Find(name), nullptr) << name;
    // Menu sounds are heard while the game is paused.
    ASSERT_NE(registry.Find("MenuClick"), nullptr);
    EXPECT_TRUE(registry.Find("MenuClick")->ignoresPause);
}

// The content check reads the sound file first, so scenes are checked against it.
TEST(SoundContentCheckTest, BadSoundFileAndUnknownNamesInScenesAreReported) {
    TempDir dir;
    // Works on a copy of the fixture content, because the test overwrites files in it.
    std::filesystem::copy(std::filesystem::path(GATEHOLD_TEST_FIXTURES) / "content", dir.path(),
                          std::filesystem::copy_options::recursive);
    auto write = [&](const char* path, const char* text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before CheckContent reads it.
        std::ofstream(dir.path() / path, std::ios::binary | std::ios::trunc) << text;
    };
    write("audio/sounds.json", R"({"Hit": {"length": -1}})");
    ContentCheckResult bad = CheckContent(dir.path().string());
    EXPECT_THAT(Texts(bad.errors),
                ElementsAre("audio/sounds.json: /Hit/length: expected a length in seconds above "
                            "0, got the number -1"));

    // Replacing the bad sound file leaves the misspelt clip in the prefab as the one error of the
    // second check.
    write("audio/sounds.json", R"({"Hit": {"length": 0.4}})");
    write("prefabs/pickup.json",
          R"({"name": "Pickup", "components": [{"type": "AudioSource", "clip": "Hti"}]})");
    ContentCheckResult unknown = CheckContent(dir.path().string());
    EXPECT_THAT(Texts(unknown.errors),
                ElementsAre("prefabs/pickup.json: /components/0/clip: unknown sound \"Hti\" (not "
                            "in audio/sounds.json)"));
}

// --- Sound names in scene data ----------------------------------------------------------------

class SoundUser : public Component {
  public:
    static void Reflect(platform::Registrar<SoundUser>& r);
    SoundEffect hit;
    // Starts with a name so that a null in the data can be seen to clear it; an unset field would
    // look the same either way.
    SoundEffect miss{"Shot"};
    std::vector<SoundEffect> volleys;
};

void SoundUser::Reflect(platform::Registrar<SoundUser>& r) {
    GATEHOLD_FIELDS(r, hit, miss, volleys);
}

class SoundDataTest : public AudioTest {
  protected:
    // Wraps the given components, one or more JSON objects separated by commas, in a scene with
    // the single object Archer at (0, 0, 4). Error pointers therefore begin with
    // /objects/0/components/ and the index in that list. Returns null when the load fails.
    Scene* Load(const std::string& components, LoadErrors* errors = nullptr) {
        const std::string json = R"({"objects": [{"name": "Archer", "position": [0, 0, 4],
            "components": [)" + components +
                                 "]}]}";
        return SceneManager::Get().LoadSceneFromText("Level", json, errors);
    }
};

TEST_F(SoundDataTest, ASoundFieldIsTheSoundsName) {
    Scene* level = Load(R"({"type": "SoundUser", "hit": "Shot", "miss": null,
                            "volleys": ["Short", "Voice"]})");
    ASSERT_NE(level, nullptr);
    auto* user = level->FindByPath("Archer")->GetComponent<SoundUser>();
    EXPECT_EQ(user->hit.name(), "Shot");
    EXPECT_TRUE(user->hit.IsValid());
    // The null in the data replaced the default name Shot with no name at all.
    EXPECT_FALSE(user->miss.IsSet());
    ASSERT_EQ(user->volleys.size(), 2u);
    EXPECT_EQ(user->volleys[1].name(), "Voice");
    EXPECT_TRUE(user->volleys[1].Play().IsPlaying());
}

struct BadField {
    const char* name;
    const char* component;
    const char* error;
};

void PrintTo(const BadField& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface because SoundDataTest already derives from the GoogleTest base class;
// TestWithParam would bring in that base a second time.
class BadSoundFields : public SoundDataTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadSoundFields, FailTheLoad) {
    LoadErrors errors;
    EXPECT_EQ(Load(GetParam().component, &errors), nullptr);
    EXPECT_THAT(Texts(errors), ElementsAre(GetParam().error));
    // A failed load leaves no half-built scene behind under its name.
    EXPECT_EQ(engine().FindScene("Level"), nullptr);
}

// UnknownName differs from the registered Shot only in case. In the list case Short is known, so
// the pointer names element 1 alone.
const BadField kBadFields[] = {
    {"NotAString", R"({"type": "SoundUser", "hit": 3})",
     "Level: /objects/0/components/0/hit: expected a sound name, got the number 3"},
    {"UnknownName", R"({"type": "SoundUser", "hit": "shot"})",
     "Level: /objects/0/components/0/hit: unknown sound \"shot\" (not in audio/sounds.json)"},
    {"UnknownNameInAList", R"({"type": "SoundUser", "volleys": ["Short", "Nope"]})",
     "Level: /objects/0/components/0/volleys/1: unknown sound \"Nope\" (not in "
     "audio/sounds.json)"},
    {"AudioSourceClip", R"({"type": "AudioSource", "clip": "Humm"})",
     "Level: /objects/0/components/0/clip: unknown sound \"Humm\" (not in audio/sounds.json)"},
};
INSTANTIATE_TEST_SUITE_P(Cases, BadSoundFields, ::testing::ValuesIn(kBadFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundDataTest, WithoutARegistryFileNamesAreKeptButDoNotPlay) {
    // The fixture has loaded its sounds by now, so they are removed first. With a registry in
    // place the same unknown name would fail the load, as in the cases above; without one there is
    // nothing to check names against.
    audio().registry().Clear();
    Scene* level = Load(R"({"type": "SoundUser", "hit": "Anything"})");
    ASSERT_NE(level, nullptr);
    const SoundEffect& hit = level->FindByPath("Archer")->GetComponent<SoundUser>()->hit;
    EXPECT_EQ(hit.name(), "Anything");
    // Having a name is not enough to be valid: the registry must know it.
    EXPECT_FALSE(hit.IsValid());
}

TEST_F(SoundDataTest, AudioSourceFromDataPlaysOnAwakeAtItsObject) {
    Scene* level = Load(R"({"type": "AudioSource", "clip": "Hum", "volume": 0.5, "loop": true,
                            "spatialBlend": 1},
                           {"type": "AudioSource", "clip": "Shot", "playOnAwake": false})");
    ASSERT_NE(level, nullptr);
    auto sources = level->FindByPath("Archer")->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    // No frame has run since the load, so the source began playing during the load itself.
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    ASSERT_EQ(audioLog().size(), 1u);
    EXPECT_EQ(audioLog()[0].name, "Hum");
    // The position comes from the Archer object, and is logged because spatialBlend is 1; Hum is
    // not marked spatial in the registry.
    EXPECT_EQ(audioLog()[0].position, Vector3(0, 0, 4));
    // Hum gives no volume of its own and defaults to 1, so the 0.5 of the source remains.
    EXPECT_FLOAT_EQ(audioLog()[0].volume, 0.5f);
}

}  // namespace

// Stands outside the unnamed namespace so that other source files can call it, while SoundUser
// itself stays private to this one.
void RegisterAudioTestTypes() {
    platform::RegisterType<SoundUser>();
}

}  // namespace gatehold::test
