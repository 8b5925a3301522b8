/*
 * Checks the training target that releases a soul when shot and then ignores shots until its scale
 * punch ends. The fixture loads the popper from scene text, so its material and pool reference
 * come through the loader, and places the bow straight in front of it. Each test shoots the
 * popper, looks at the active copies in the soul pool, and follows m_Cooling and the tint until
 * the popper is ready again. The pools must be warm before the first shot.
 */
#include <string>

#include "SoulWorld.h"
#include "platform/object/Transform.h"
#include "platform/render/Renderer.h"
#include "scoring/SoulPopper.h"

using namespace platform;

namespace {

class SoulPopperTest : public gatehold::test::SoulWorld {
  protected:
    SoulPopperTest() {
        WarmUp();
        LoadErrors errors;
        Scene* s = SceneManager::Get().LoadSceneFromText("Training", R"({"objects": [
            {"name": "Popper", "position": [0, 1, 5],
             "components": [
               {"type": "MeshRenderer", "materials": ["materials/enemy_body.json"]},
               {"type": "SoulPopper", "m_SoulPool": "Soul", "m_BonusType": "money"}]}]})",
                                                         &errors, "scenes/training.json");
        EXPECT_NE(s, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        popper = s->FindByPath("Popper")->GetComponent<SoulPopper>();
        // Same x and y as the popper at (0, 1, 5), so the push away from the shooter runs along z
        // alone and x must stay 0.
        bow->transform()->SetPosition({0, 1, 0});
    }

    // Collects every active copy in the pool, so souls from earlier shots that are still rising
    // are counted too.
    std::vector<Enemy_Soul*> ActiveSouls() const {
        std::vector<Enemy_Soul*> out;
        for (auto& copy : soulPool->pool)
            if (copy && copy->activeInHierarchy()) out.push_back(copy->GetComponent<Enemy_Soul>());
        return out;
    }
    Color Tint() const { return popper->m_Material->color(); }

    SoulPopper* popper = nullptr;
};

TEST_F(SoulPopperTest, AShotReleasesAZeroValueSoulAndCoolsInRedUntilTheScalePunchEnds) {
    ASSERT_NE(popper->m_Material.Get(), nullptr);
    // The shared record is fetched to compare with: the popper turns red while this one must stay
    // white, or everything using the file would change colour.
    RecordRef<Material> file =
        SceneManager::Get().LoadRecord<Material>("materials/enemy_body.json");
    ASSERT_TRUE(file);
    EXPECT_NE(popper->m_Material.Get(), file.get()) << "its own instance, not the shared file";

    Shoot(popper, bow);
    auto souls = ActiveSouls();
    ASSERT_EQ(souls.size(), 1u);
    EXPECT_EQ(souls[0]->m_Value, 0);
    EXPECT_EQ(souls[0]->m_CurrentBonus, BonusType::money);
    EXPECT_EQ(souls[0]->transform()->position(), Vector3(0, 1, 5));
    EXPECT_TRUE(popper->m_Cooling);
    EXPECT_EQ(Tint(), Color::Red());
    EXPECT_EQ(file->color(), Color::White());

    // The first swing pushes it away from the shooter.
    ASSERT_TRUE(RunUntil([&] { return popper->transform()->position().z != 5; }, 0.2f));
    EXPECT_GT(popper->transform()->position().z, 5);
    EXPECT_EQ(popper->transform()->position().x, 0);
    RunFor(0.25f);
    // Still inside the cooling time, so the number of souls must not change.
    Shoot(popper, bow);
    EXPECT_EQ(ActiveSouls().size(), 1u) << "ignored while cooling";

    ASSERT_TRUE(RunUntil([&] { return !popper->m_Cooling; }, 1));
    EXPECT_EQ(Tint(), Color::White());
    // Position and scale must return exactly to their start values; any remainder would add up
    // over repeated shots.
    EXPECT_EQ(popper->transform()->localPosition(), Vector3(0, 1, 5));
    EXPECT_EQ(popper->transform()->localScale(), math::One);
    Shoot(popper, nullptr);  // no shooter: no push, a soul all the same
    // The first soul was never shot and is still rising, so the new one makes two.
    EXPECT_EQ(ActiveSouls().size(), 2u);
    RunFor(0.1f);
    EXPECT_EQ(popper->transform()->localPosition(), Vector3(0, 1, 5));
}

TEST_F(SoulPopperTest, CoolingLastsAsLongAsTheScalePunch) {
    const float t0 = Time::time();
    Shoot(popper, bow);
    ASSERT_TRUE(RunUntil([&] { return !popper->m_Cooling; }, 2));
    // Allows two frames at 72 a second, about 0.028 s, since the end is only noticed on a frame.
    EXPECT_NEAR(Time::time() - t0, SoulPopper::kPunchTime, 2.0f / 72);
}

// Cooling must not depend on getting a soul, so it has to start and end here as usual.
TEST_F(SoulPopperTest, AnEmptyPoolAnswerReleasesNoSoulButThePopperStillCools) {
    popper->m_SoulPool = PooledObject("NoSuchPool");
    Shoot(popper, bow);
    EXPECT_TRUE(ActiveSouls().empty());
    EXPECT_TRUE(popper->m_Cooling);
    ASSERT_TRUE(RunUntil([&] { return !popper->m_Cooling; }, 1));
}

}  // namespace
