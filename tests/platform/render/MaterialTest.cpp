/*
 * Checks when renderers show a shared material and when they get a private instance of it.
 * SetSharedMaterial puts a material into a slot as it is, and the first call to material()
 * replaces it in that slot with an instance copied from it. From then on writes through the
 * instance stay with that renderer. Instances remember their source and owner, which copying of
 * objects and lookup of tweens rely on. Tests keep the shared material in a unique_ptr and hand
 * renderers the bare pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/tween/Tweens.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;

// A shared dissolve material, as a material file would give it.
std::unique_ptr<Material> Dissolve() {
    auto m = std::make_unique<Material>();
    m->name = "EnemyDissolve";
    m->floats.Add("_Amount", 0);
    m->colors.Add("_Color", Color::White());
    return m;
}

class RenderMaterialTest : public WorldTest {
  protected:
    // Fills the slot without creating an instance; that happens only when a test calls material().
    SkinnedMeshRenderer* Body(const std::string& name, Material* shared) {
        auto* r = Create(name)->AddComponent<SkinnedMeshRenderer>();
        r->SetSharedMaterial(shared);
        return r;
    }
};

TEST_F(RenderMaterialTest, OneRenderersInstanceNeverChangesAnotherOrTheShared) {
    auto shared = Dissolve();
    SkinnedMeshRenderer* a = Body("A", shared.get());
    SkinnedMeshRenderer* b = Body("B", shared.get());

    Material* mine = a->material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, shared.get());
    EXPECT_TRUE(mine->isInstance());
    EXPECT_EQ(mine->source(), shared.get());
    EXPECT_EQ(mine->owner(), a);
    EXPECT_EQ(mine->name, "EnemyDissolve (Instance)");
    mine->SetFloat("_Amount", 0.7f);

    EXPECT_EQ(a->material(), mine) << "later accesses give the same instance";
    EXPECT_EQ(a->sharedMaterial(), mine) << "the slot now shows the instance";
    EXPECT_EQ(shared->GetFloat("_Amount"), 0);
    // This must come before the next line, because calling material() on B gives it an instance
    // too and takes the shared one out of its slot.
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    EXPECT_EQ(b->material()->GetFloat("_Amount"), 0);
    EXPECT_NE(b->material(), mine);

    // A change to the shared material shows on every renderer still showing it.
    shared->SetColor("_Color", Color::Red());
    // A and B both hold instances by now, so a third renderer is needed to see the red of the
    // shared material.
    RenderMaterialTest::Body("C", shared.get());
    EXPECT_EQ(GameObject::Find("C")->GetComponent<Renderer>()->sharedMaterial()->color(),
              Color::Red());
    EXPECT_EQ(mine->color(), Color::White()) << "an instance keeps its own copy";
}

TEST_F(RenderMaterialTest, PuttingTheSharedBackReusesTheInstanceWithFreshValues) {
    auto shared = Dissolve();
    SkinnedMeshRenderer* body = Body("Body", shared.get());
    Material* first = body->material();
    first->SetFloat("_Amount", 1);

    body->SetSharedMaterial(shared.get());  // the pooled enemy comes back
    EXPECT_EQ(body->sharedMaterial(), shared.get());
    // The renderer keeps its instance while the shared material is back in the slot, then refills
    // the same object from that material. A pointer kept from the earlier life stays equal, but
    // its _Amount goes from 1 back to 0.
    Material* second = body->material();
    EXPECT_EQ(second, first) << "no new allocation per life";
    EXPECT_EQ(second->GetFloat("_Amount"), 0) << "values come from what the slot showed";
}

TEST_F(RenderMaterialTest, MaterialArraysGiveOneInstancePerSlot) {
    auto skin = Dissolve();
    auto eyes = Dissolve();
    eyes->name = "Eyes";
    auto* r = Create("Body")->AddComponent<MeshRenderer>();
    r->SetSharedMaterials({skin.get(), eyes.get(), nullptr});
    ASSERT_EQ(r->materialCount(), 3);

    // The result lines up with the slots, so callers have to expect null entries, as the loop
    // below does.
    const std::vector<Material*> instances = r->materials();
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0]->source(), skin.get());
    EXPECT_EQ(instances[1]->source(), eyes.get());
    EXPECT_EQ(instances[2], nullptr) << "an empty slot stays empty";
    for (Material* m : instances)
        if (m) m->SetFloat("_Amount", 1);
    EXPECT_EQ(skin->GetFloat("_Amount"), 0);
    EXPECT_EQ(eyes->GetFloat("_Amount"), 0);
    // Asking for one slot returns the instance made by materials(), and slot 7 of three gives null
    // instead of failing.
    EXPECT_EQ(r->GetMaterial(1), instances[1]);
    EXPECT_EQ(r->GetMaterial(7), nullptr);
}

TEST_F(RenderMaterialTest, PropertyKindsAreSeparateAndMissingOnesReadAsDefaults) {
    Material m;
    m.SetFloat("_Amount", 2);
    EXPECT_TRUE(m.HasProperty("_Amount"));
    EXPECT_TRUE(m.HasFloat("_Amount"));
    // The same name can exist in each kind apart from the others. A float called _Amount does not
    // make a color of that name, so the color reads as black.
    EXPECT_FALSE(m.HasColor("_Amount"));
    EXPECT_EQ(m.GetColor("_Amount"), Color::Black());
    EXPECT_EQ(m.GetVector("_Amount"), Vector4(0));
    EXPECT_EQ(m.GetTexture("_Amount"), "");
    EXPECT_FALSE(m.HasProperty("_Missing"));
    EXPECT_EQ(m.GetFloat("_Missing"), 0);
    m.SetTexture("_MainTex", "textures/skin_a");
    m.SetTexture("_MainTex", "textures/skin_b");
    EXPECT_EQ(m.GetTexture("_MainTex"), "textures/skin_b");
    // Setting a name twice replaces the value; a second entry would leave two answers for one
    // name.
    EXPECT_EQ(m.textures.size(), 1u);
    m.SetVector("_Offset", Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.GetVector("_Offset"), Vector4(1, 2, 3, 4));
}

TEST_F(RenderMaterialTest, CopiesShareSharedMaterialsAndGetTheirOwnInstances) {
    auto shared = Dissolve();
    GameObject* original = Create("Enemy");
    GameObject* body = Create("Body", original->transform());
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = "enemy_small_body";
    skin->SetSharedMaterials({shared.get()});
    auto* mask = Create("Mask", original->transform())->AddComponent<MeshRenderer>();
    mask->SetSharedMaterial(shared.get());
    // Only the skin has an instance at the time of copying, while the mask still shows the shared
    // material. The copy has to treat the two slots differently.
    skin->material()->SetFloat("_Amount", 0.25f);  // the original dissolves a little

    GameObject* copy = Instantiate(*original);
    auto* copySkin =
        copy->transform()->Find("Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    auto* copyMask = copy->transform()->Find("Mask")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(copySkin, nullptr);
    ASSERT_NE(copyMask, nullptr);
    EXPECT_EQ(copySkin->sharedMesh, "enemy_small_body");
    EXPECT_EQ(copyMask->sharedMaterial(), shared.get()) << "shared materials stay shared";

    Material* copied = copySkin->sharedMaterial();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, skin->sharedMaterial()) << "the copy never shows the original's instance";
    // The copied instance starts from the current values of the original's instance, 0.25, not
    // from the 0 in the shared material.
    EXPECT_EQ(copied->GetFloat("_Amount"), 0.25f);
    // The slot already holds an instance owned by the copy, so material() returns it and makes no
    // second one.
    EXPECT_EQ(copySkin->material(), copied) << "it is the copy's own instance";
    EXPECT_EQ(copied->owner(), copySkin);
    EXPECT_EQ(copied->source(), shared.get()) << "made from the file, not from the original";
    copied->SetFloat("_Amount", 1);
    // After writing 1 on the copy there are three separate values: 1 on the copy, 0.25 on the
    // original and 0 on the shared material.
    EXPECT_EQ(skin->material()->GetFloat("_Amount"), 0.25f);
    EXPECT_EQ(shared->GetFloat("_Amount"), 0);
}

TEST_F(RenderMaterialTest, MaterialTweenReachesItsEndAndDiesWithItsRenderer) {
    auto shared = Dissolve();
    SkinnedMeshRenderer* body = Body("Body", shared.get());
    Material* mine = body->material();
    Tween t = tween::MaterialFloat(*mine, "_Amount", 1, 0.5f).SetEase(Ease::Linear);
    EXPECT_TRUE(tween::IsTweening(*body->gameObject())) << "found through the owning renderer";
    RunFor(0.25f);
    // Half of the 0.5 s at linear ease is 0.5. One frame of 1/72 s moves the value by about 0.028,
    // so the tolerance of 0.03 allows for one frame either way.
    EXPECT_NEAR(mine->GetFloat("_Amount"), 0.5f, 0.03f);
    RunFor(0.3f);
    EXPECT_EQ(mine->GetFloat("_Amount"), 1);
    EXPECT_FALSE(t.IsActive());
    // The tween wrote to the instance only.
    EXPECT_EQ(shared->GetFloat("_Amount"), 0);

    // A tween on a shared material targets the material itself.
    Tween s = tween::MaterialFloat(*shared, "_Amount", 1, 1);
    EXPECT_TRUE(tween::IsTweening(*shared));

    Tween again = tween::MaterialFloat(*body->material(), "_Amount", 0, 1);
    Destroy(body->gameObject());
    Frames(2);
    // The tween lasts 1 s and only two frames have passed, so it cannot have ended by itself. The
    // one on the shared material has no renderer to die with and goes on.
    EXPECT_FALSE(again.IsActive()) << "killed with its renderer";
    EXPECT_TRUE(s.IsActive());
}

}  // namespace
}  // namespace gatehold::test
