/*
 * Covers text gradients, image fill, canvas group fading, immediate mesh draws and quality levels.
 * Values are written through setters, raw fields or tweens and read back through getters, which
 * shows where a value is limited to its range. Alpha is not stored on the icon: it is worked out
 * from the icon's color and the groups above it at each call. Mesh draws and quality settings are
 * static state, not owned by an object of the test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/object/Transform.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Text.h"
#include "platform/tween/Tweens.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;

class RenderInterfaceTest : public WorldTest {};

TEST_F(RenderInterfaceTest, GradientPresetsByIndexAndByName) {
    auto* text = Create("Damage")->AddComponent<TextMesh>();
    const ColorGradient orange{"Orange", {1, 0.6f, 0}, {1, 0.6f, 0}, {1, 0.3f, 0}, {1, 0.3f, 0}};
    const ColorGradient blue = [] {
        ColorGradient g = ColorGradient::Vertical({0.4f, 0.7f, 1}, {0, 0.2f, 1});
        g.name = "Blue";
        return g;
    }();
    text->gradientPresets = {orange, blue};
    EXPECT_FALSE(text->enableVertexGradient);

    EXPECT_TRUE(text->SetGradientPreset(1));
    EXPECT_TRUE(text->enableVertexGradient);
    EXPECT_TRUE(text->colorGradient.SameColors(blue));
    EXPECT_EQ(text->gradientPresetIndex(), 1);
    EXPECT_TRUE(text->SetGradientPreset("Orange"));
    EXPECT_TRUE(text->colorGradient.SameColors(orange));
    EXPECT_EQ(text->gradientPresetIndex(), 0);

    // A missing preset keeps what is shown.
    for (bool applied : {text->SetGradientPreset(2), text->SetGradientPreset(-1),
                         text->SetGradientPreset("Explo"), text->SetGradientPreset("orange")})
        EXPECT_FALSE(applied);
    // Index 2 is one past the two presets, -1 lies before them, and names must match in full and
    // in case, so "orange" fails. Each failed call returns false and leaves Orange in place.
    EXPECT_TRUE(text->colorGradient.SameColors(orange));
    EXPECT_EQ(text->gradientPresetIndex(), 0);
}

TEST_F(RenderInterfaceTest, ImageFillIsClampedWhereverItComesFrom) {
    auto* bar = Create("ComboBar")->AddComponent<Image>();
    const struct {
        float in, out;
    } cases[] = {{-1, 0}, {0, 0},    {0.45f, 0.45f},
                 {1, 1},  {2.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // NaN compares false with everything, so a plain pair of range checks would let it
        // through; here it must come out as 0.
        bar->SetFillAmount(c.in);
        EXPECT_EQ(bar->fillAmount(), c.out) << c.in;
    }
    bar->m_FillAmount = 7;  // as data may write it
    // The field bypasses the setter, so the getter has to clamp as well.
    EXPECT_EQ(bar->fillAmount(), 1);

    bar->SetFillAmount(0);
    Tween t = tween::Fill(*bar, 1, 0.2f);
    RunFor(0.25f);
    EXPECT_EQ(bar->fillAmount(), 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(RenderInterfaceTest, CanvasGroupsMultiplyAlphaDownTheirBranch) {
    GameObject* hud = Create("Hud");
    auto* outer = hud->AddComponent<CanvasGroup>();
    GameObject* panel = Create("Panel", hud->transform());
    auto* inner = panel->AddComponent<CanvasGroup>();
    auto* icon = Create("Icon", panel->transform())->AddComponent<Image>();
    icon->color = Color(1, 1, 1, 0.5f);

    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    // 0.5 from the icon's color, times 0.5 for each of the two groups, is 0.125.
    EXPECT_FLOAT_EQ(icon->alpha(), 0.125f);
    inner->ignoreParentGroups = true;
    // The inner group now cuts off the outer one, leaving 0.5 * 0.5.
    EXPECT_FLOAT_EQ(icon->alpha(), 0.25f);
    // The number stays 0.25 for another reason: a disabled group neither fades nor shields its
    // branch, so the outer group's 0.5 counts again.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(icon->alpha(), 0.25f) << "a disabled group does not fade";
    inner->SetAlpha(3);
    EXPECT_EQ(inner->alpha, 1);

    tween::Fade(*outer, 0, 0.5f);
    RunFor(0.6f);
    EXPECT_EQ(outer->alpha, 0);
    EXPECT_EQ(icon->alpha(), 0);

    auto* glow = Create("Glow")->AddComponent<Light>();
    tween::Intensity(*glow, 3, 0.1f);
    RunFor(0.2f);
    EXPECT_EQ(glow->intensity, 3);
}

TEST_F(RenderInterfaceTest, MeshDrawsLastOneFrame) {
    Material range;
    EXPECT_TRUE(Graphics::MeshDrawsThisFrame().empty());
    Frame();
    // The draw keeps a reference to the material, so range has to outlive the frame it is drawn
    // in. The second call has no material and names its layer.
    Graphics::DrawMesh("range_disc", Vector3(1, 0, 2), math::Identity(), Vector3(8), &range);
    Graphics::DrawMesh("range_ring", Vector3(1, 0, 2), math::Identity(), Vector3(8), nullptr, 5);
    ASSERT_EQ(Graphics::MeshDrawsThisFrame().size(), 2u);
    EXPECT_EQ(Graphics::MeshDrawsThisFrame()[0].mesh, "range_disc");
    EXPECT_EQ(Graphics::MeshDrawsThisFrame()[0].material.Get(), &range);
    EXPECT_EQ(Graphics::MeshDrawsThisFrame()[1].layer, 5);
    Frame();
    EXPECT_TRUE(Graphics::MeshDrawsThisFrame().empty()) << "a draw shows for its frame only";
}

TEST_F(RenderInterfaceTest, QualityLevelsByIndexWithNames) {
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(QualitySettings::GetQualityName(), "High");
    ASSERT_EQ(QualitySettings::names().size(), 6u);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityName(), "Very Low");
    QualitySettings::SetQualityLevel(99);
    // An index past the end becomes the last of the six levels, 5.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::SetNames({"Low", "High"});
    // A shorter list pulls the current level back into range, from 5 to 1.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::GetQualityName(), "High");
}

}  // namespace
}  // namespace gatehold::test
