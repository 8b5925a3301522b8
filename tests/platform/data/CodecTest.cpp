/*
 * Checks how component fields are read from scene text, and how enum names and type registration
 * behave. LoadValues wraps a fragment of JSON members into a one-object scene, loads it through
 * SceneManager and hands back the component, so tests exercise the whole load path and not a
 * single codec. Good values are compared field by field; bad ones must reject the scene with
 * exactly one error that gives the path to the value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Reflect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/TestTypes.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class CodecTest : public WorldTest {
  protected:
    // Members are built before the constructor body runs, so the content of files already exists
    // when it is handed over.
    CodecTest() { SceneManager::Get().UseContent(files.content()); }

    // Loads one object with a TestValues component whose members are `fields`.
    Values* LoadValues(const std::string& fields, LoadErrors* errors = nullptr) {
        // The text is spliced in after the type member, so fields must hold at least one member
        // and no trailing comma. The result is null when the scene is rejected; otherwise the
        // component belongs to the loaded scene. Without an errors argument the messages are
        // dropped.
        const std::string scene =
            R"({"objects": [{"name": "V", "components": [{"type": "TestValues", )" + fields +
            "}]}]}";
        LoadErrors local;
        Scene* s =
            SceneManager::Get().LoadSceneFromText("Values" + std::to_string(++m_Count), scene,
                                                  errors ? errors : &local, "scenes/values.json");
        return s ? s->FindByPath("V")->GetComponent<Values>() : nullptr;
    }

    ContentFixture files;
    // Numbers the scenes Values1, Values2 and so on, so that repeated loads in one test do not
    // share a name.
    int m_Count = 0;
};

TEST_F(CodecTest, EveryValueKindReadsFromItsDataForm) {
    Values* v = LoadValues(R"(
        "flag": true, "count": -3, "bits": 4000000000, "big": 9000000000, "speed": 2.5,
        "precise": 0.1, "text": "hello", "element": "Storm", "v2": [1, 2], "v3": [1, 2, 3],
        "v4": [1, 2, 3, 4], "turn": [0, 90, 0], "tint": "#FF800040", "curve": [[0, 0], [2, 4]],
        "mask": ["Enemy", "Default"], "bools": [true, false, true], "names": ["a", "b"],
        "table": {"zeta": 1, "alpha": 2, "mid": 3}, "resist": {"Storm": 0.5, "Fire": 2},
        "byNumber": [{"key": 3, "value": "three"}, {"key": 1, "value": "one"}],
        "stats": [{"hp": 1}, {"speed": 4}])");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->flag);
    EXPECT_EQ(v->count, -3);
    EXPECT_EQ(v->bits, 4000000000u);
    EXPECT_EQ(v->big, 9000000000);
    EXPECT_EQ(v->speed, 2.5f);
    EXPECT_EQ(v->precise, 0.1);
    EXPECT_EQ(v->text, "hello");
    EXPECT_EQ(v->element, Element::Storm);
    EXPECT_EQ(v->v2, Vector2(1, 2));
    EXPECT_EQ(v->v3, Vector3(1, 2, 3));
    EXPECT_EQ(v->v4, Vector4(1, 2, 3, 4));
    // The three numbers are angles in degrees: 90 about y turns Forward onto Right. The comparison
    // is approximate because the rotation goes through rounded trigonometry.
    EXPECT_NEAR(glm::length((v->turn * math::Forward) - math::Right), 0.0f, 1e-5f);
    EXPECT_EQ(v->tint, Color(1, 128 / 255.0f, 0, 64 / 255.0f));
    EXPECT_FLOAT_EQ(v->curve.Evaluate(1), 2);
    // Each layer name sets one bit: Enemy is layer 8 and Default is layer 0, which gives 256 + 1 =
    // 257.
    EXPECT_EQ(v->mask.value, (1 << 8) | 1);
    EXPECT_THAT(v->bools, ElementsAre(true, false, true));
    EXPECT_THAT(v->names, ElementsAre("a", "b"));
    // Dictionaries keep the authored order, whatever the key type.
    EXPECT_THAT(v->table, ElementsAre(Pair("zeta", 1), Pair("alpha", 2), Pair("mid", 3)));
    EXPECT_THAT(v->resist, ElementsAre(Pair(Element::Storm, 0.5f), Pair(Element::Fire, 2.0f)));
    EXPECT_THAT(v->byNumber, ElementsAre(Pair(3, "three"), Pair(1, "one")));
    ASSERT_EQ(v->stats.size(), 2u);
    EXPECT_EQ(v->stats[0].hp, 1);
    // Members left out keep the defaults of the type: speed 1.5 here, hp 10 in the next element.
    EXPECT_EQ(v->stats[0].speed, 1.5f);
    EXPECT_EQ(v->stats[1].hp, 10);
    EXPECT_EQ(v->stats[1].speed, 4.0f);
}

TEST_F(CodecTest, ColoursAndWholeFloatsHaveShortForms) {
    // Three components leave alpha at 1, a float without a fraction is accepted for an int, and a
    // lone number makes a curve with that value at any time.
    Values* v = LoadValues(R"("tint": [0.5, 0.25, 1], "count": 3.0, "curve": 7)");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tint, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(v->count, 3);
    EXPECT_FLOAT_EQ(v->curve.Evaluate(-5), 7);
    EXPECT_FLOAT_EQ(v->curve.Evaluate(5), 7);
}

TEST_F(CodecTest, WrongValuesNameTheFieldTheValueAndWhatWasExpected) {
    // Lists and dictionaries extend the path to the element at fault, as in bools/1 or table/a,
    // while a vector is reported as a whole. The count of 2.5 fails here although 3.0 is accepted
    // above, because only whole numbers fit an int.
    struct Case {
        const char* fields;
        const char* error;  // after "scenes/values.json: /objects/0/components/0/"
    } cases[] = {
        {R"("flag": 1)", "flag: expected bool, got the number 1"},
        {R"("count": 2.5)", "count: expected int, got the number 2.5"},
        {R"("count": 3000000000)", "count: int out of range: 3000000000"},
        {R"("bits": -1)", "bits: uint out of range: -1"},
        {R"("speed": 1e300)", "speed: out of range for a float"},
        {R"("text": null)", "text: expected string, got null"},
        {R"("element": "Water")", "element: unknown Element \"Water\" (valid: Fire, Ice, Storm)"},
        {R"("element": 1)",
         "element: expected a Element name (Fire, Ice, Storm), got the number 1"},
        {R"("v3": [1, "2", 3])", "v3: expected Vector3 [x, y, z], got an array of 3"},
        {R"("tint": "#GG0000")",
         "tint: expected Color [r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\", got the string "
         "\"#GG0000\""},
        {R"("curve": [[1, 0], [0, 1]])", "curve/1: key times must not decrease"},
        {R"("curve": [{"t": 0, "v": 1, "slope": 2}])",
         "curve/0/slope: unknown key member \"slope\" (t, v, in, out)"},
        {R"("mask": ["Enemy", "Sky"])", "mask/1: unknown layer \"Sky\""},
        {R"("bools": [true, 0])", "bools/1: expected bool, got the number 0"},
        {R"("names": "a")", "names: expected a list of string, got the string \"a\""},
        {R"("table": {"a": "x"})", "table/a: expected int, got the string \"x\""},
        {R"("resist": {"Mud": 1})",
         "resist/Mud: unknown Element \"Mud\" (valid: Fire, Ice, Storm)"},
        {R"("byNumber": [{"key": 1, "value": "a"}, {"key": 1, "value": "b"}])",
         "byNumber/1/key: duplicate key"},
        {R"("byNumber": [{"key": 1}])",
         "byNumber/0: expected an object with \"key\" and \"value\", got an object"},
        {R"("stats": [{"hp": 1, "mana": 2}])", "stats/0/mana: unknown field \"mana\" of TestStats"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so the count below covers that case alone.
        LoadErrors errors;
        EXPECT_EQ(LoadValues(c.fields, &errors), nullptr) << c.fields;
        ASSERT_EQ(errors.size(), 1u) << c.fields;
        EXPECT_EQ(errors[0].ToString(),
                  std::string("scenes/values.json: /objects/0/components/0/") + c.error);
    }
}

}  // namespace
}  // namespace gatehold::test

namespace gatehold::test {
namespace {

TEST(EnumNamesTest, NamesAndValuesTranslateBothWays) {
    EXPECT_EQ(EnumName(Element::Storm), "Storm");
    EXPECT_EQ(EnumName(static_cast<Element>(3)), "3");  // no name: the number, as text
    Element e = Element::Fire;
    EXPECT_TRUE(EnumParse("Storm", e));
    EXPECT_EQ(e, Element::Storm);
    // Names are case-sensitive, and a failed parse leaves the output variable as it was.
    EXPECT_FALSE(EnumParse("storm", e));
    EXPECT_EQ(e, Element::Storm);
}

// Adds no fields, since the test below is about the name only.
void DescribeNothing(Registrar<Marker>&) {}

// EXPECT_DEATH runs the call in a child process, so this program's registry is unchanged. The test
// relies on TestProbe being registered already; otherwise this would be the first use of the name
// and nothing would stop.
TEST(RegistrationDeathTest, ATypeNameUsedTwiceStopsTheProgram) {
    // Two types under one data name would silently shadow each other in every file.
    EXPECT_DEATH(detail::RegisterType<Marker>("TestProbe", &DescribeNothing),
                 "two types are registered as \"TestProbe\"");
}

}  // namespace
}  // namespace gatehold::test
