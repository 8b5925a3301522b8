// The radial menu: the thumbstick-to-slice mapping, the slices' display, selection and confirm,
// on the shipped rig's menu and slice template.
#include <gtest/gtest.h>

#include <vector>

#include "ShippedRig.h"
#include "interaction/MenuInfo.h"
#include "platform/object/GameObject.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"

namespace gatehold::test {
namespace {

using namespace platform;

// An action owner that counts its confirms.
class Counter : public Component {
  public:
    // No test changes the answer from true, so a false from ApplySelection comes from the menu and
    // not from the action.
    bool Run() {
        ++runs;
        return answer;
    }
    int runs = 0;
    bool answer = true;
};

struct MappingCase {
    Vector2 stick;
    int slices;
    int expected;
};

// Bearings run from above 0 up to 360: left is 90, up 180, right 270, down 360. A sector includes
// its upper border, so with four slices 90 gives slice 0 and 180 gives slice 1. With five slices
// of 72 degrees, 90 falls in slice 1. Zero slices give -1.
TEST(RadialMenuMapping, BearingsAndSectorsWithBordersOnTheLowerSlice) {
    const Vector2 left{-1, 0}, up{0, 1}, right{1, 0}, down{0, -1};
    const std::vector<MappingCase> cases = {
        {left, 1, 0},        {down, 1, 0},
        {up, 2, 0},          {down, 2, 1},
        {right, 2, 1},       {left, 3, 0},
        {up, 3, 1},          {right, 3, 2},
        {down, 3, 2},        {left, 4, 0},
        {up, 4, 1},          {right, 4, 2},
        {down, 4, 3},        {{-0.7f, -0.7f}, 4, 0},
        {left, 5, 1},        {up, 6, 2},
        {right, 6, 4},       {{0.2f, -1}, 6, 5},
        {{-0.2f, -1}, 6, 0}, {{-0.0f, -1}, 4, 3},  // a straight-down stick reads 360
        {{0, 0}, 4, 1},                            // no stick: 180
        {up, 0, -1},
    };
    for (const MappingCase& c : cases) {
        const float bearing = GenericMenuRadial::Bearing(c.stick);
        EXPECT_GT(bearing, 0);
        EXPECT_LE(bearing, 360);
        EXPECT_EQ(GenericMenuRadial::SliceAt(bearing, c.slices), c.expected)
            << "stick (" << c.stick.x << ", " << c.stick.y << ") with " << c.slices << " slices";
    }
}

class RadialMenuTest : public ShippedRigTest {
  protected:
    // The frame must come before the activation, or the hand's set-up would close the menu again
    // and the tests would work on an inactive one.
    void SetUp() override {
        ShippedRigTest::SetUp();
        Frame();  // the hand's set-up closes its menu
        menu = &Menu(right);
        menu->gameObject()->SetActive(true);  // first activation: the slices are made
        owner = Create("Owner")->AddComponent<Counter>();
    }

    // Without an action the confirm delegate stays unset; otherwise it is bound to the fixture's
    // owner, whose count shows whether an entry made here was run.
    MenuInfo Entry(const char* label, bool valid = true, bool action = true) {
        MenuInfo e;
        e.m_Info = label;
        e.m_Sprite = "Icons/Test";
        e.isValid = valid;
        if (action) e.m_ConfirmDelegate = ConfirmDelegate::Of<&Counter::Run>(owner);
        return e;
    }
    std::vector<MenuInfo> Entries(int n) {
        std::vector<MenuInfo> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Entry("e"));
        return out;
    }
    // The index is unchecked and must stay below the number of slices made, which is six on this
    // rig.
    Ui_Element_Display& Slice(int i) { return *menu->m_Slices[static_cast<size_t>(i)]; }
    float ZOf(const Transform& t, bool world = false) {
        return (world ? t.eulerAngles() : t.localEulerAngles()).z;
    }

    GenericMenuRadial* menu = nullptr;
    Counter* owner = nullptr;
};

TEST_F(RadialMenuTest, SlicesAreMadeHiddenWithAHalfTurn) {
    ASSERT_EQ(menu->m_Slices.size(), 6u);
    for (const auto& s : menu->m_Slices) {
        EXPECT_FALSE(s->gameObject()->activeSelf());
        EXPECT_EQ(s->transform()->parent(), menu->m_SlicesParent.Get());
        // DeltaAngle compares around the circle, so 180 and -180 count as the same turn.
        EXPECT_NEAR(math::DeltaAngle(ZOf(*s->transform()), 180), 0, 1e-3);
    }
    EXPECT_EQ(menu->getSelectableCount(), 0);
}

// One menu is updated with four, two, one and no entries in turn, so each step also proves that
// what the longer list left behind is gone.
TEST_F(RadialMenuTest, EntriesShapeTheSlicesAndFewerEntriesHideTheRest) {
    std::vector<MenuInfo> four = Entries(4);
    four[1].m_Sprite.clear();
    four[2].isValid = false;
    four[3].m_FillValue = 0.5f;
    four[3].m_Color = {0.2f, 0.4f, 0.6f, 1};
    menu->UpdateMenuDisplayInfo(four);
    ASSERT_EQ(menu->getSelectableCount(), 4);
    // Four entries give each slice a quarter fill, turned back 90 degrees per index, with its icon
    // in the middle of the sector. For slice 2 the part sits at -180 and the icon arm at -225,
    // while the icon itself stays upright in world space.
    for (int k = 0; k < 4; ++k) {
        Ui_Element_Display& s = Slice(k);
        EXPECT_FLOAT_EQ(s.m_PartDisplay->fillAmount(), 0.25f);
        EXPECT_NEAR(math::DeltaAngle(ZOf(*s.m_PartDisplay->transform()), -90.0f * k), 0, 1e-3);
        EXPECT_NEAR(math::DeltaAngle(ZOf(*s.m_IconsRot), -45 - 90.0f * k), 0, 1e-3);
        EXPECT_NEAR(math::DeltaAngle(ZOf(*s.m_IconLocalRotator, true), 0), 0, 1e-2);
        EXPECT_FLOAT_EQ(s.m_PartDisplay->transform()->localScale().x, 1);
        EXPECT_FLOAT_EQ(s.m_IconLocalRotator->localPosition().y, 126);
    }
    EXPECT_EQ(Slice(0).m_IconDisplay->color, Color::White());
    EXPECT_EQ(Slice(1).m_IconDisplay->color, Color(1, 1, 1, 0));  // no icon: invisible
    EXPECT_EQ(Slice(2).m_IconDisplay->color, Color(0.65f, 0.65f, 0.65f, 1));
    // The overlay's width follows the fill value: 275 for the half-filled entry, 100 for one that
    // sets no fill.
    EXPECT_FLOAT_EQ(Slice(3).m_OverlayFill->size.x, 275);
    EXPECT_FLOAT_EQ(Slice(0).m_OverlayFill->size.x, 100);
    EXPECT_EQ(Slice(3).m_PartDisplay->color, four[3].m_Color);
    EXPECT_EQ(Slice(3).m_Knob->color, four[3].m_Color);
    EXPECT_EQ(Slice(0).m_Slice_Text->text, "e");

    menu->UpdateMenuDisplayInfo(Entries(2));
    EXPECT_EQ(menu->getSelectableCount(), 2);
    EXPECT_TRUE(Slice(1).gameObject()->activeSelf());
    EXPECT_FALSE(Slice(2).gameObject()->activeSelf());
    EXPECT_FALSE(Slice(3).DisplayedInfo().isValid);  // cleared
    EXPECT_FLOAT_EQ(Slice(1).m_PartDisplay->fillAmount(), 0.5f);

    // A single entry has no sector to sit in: its full disc is shrunk to 0.38 and its icon pulled
    // in from 126 to 6.5, near the centre.
    menu->UpdateMenuDisplayInfo(Entries(1));
    EXPECT_EQ(menu->getSelectableCount(), 1);
    EXPECT_FLOAT_EQ(Slice(0).m_PartDisplay->transform()->localScale().x, 0.38f);
    EXPECT_FLOAT_EQ(Slice(0).m_IconLocalRotator->localPosition().y, 6.5f);
    EXPECT_FLOAT_EQ(Slice(0).m_PartDisplay->fillAmount(), 1);

    menu->UpdateMenuDisplayInfo({});
    EXPECT_EQ(menu->getSelectableCount(), 0);
}

// Of eight entries the first six are shown. The same list is given twice to prove that a repeated
// update does not warn again.
TEST_F(RadialMenuTest, EntriesPastTheSlicesAreLeftOutWithOneWarning) {
    const std::vector<MenuInfo> eight = Entries(8);
    const int before = log().Count(LogLevel::Warning);
    menu->UpdateMenuDisplayInfo(eight);
    menu->UpdateMenuDisplayInfo(eight);
    EXPECT_EQ(menu->getSelectableCount(), 6);
    EXPECT_EQ(log().Count(LogLevel::Warning), before + 1);
}

// An entry runs only when it is valid, has an action and the action's owner still exists. Each
// case after the first breaks one of these, and the menu must be empty afterwards even when
// nothing ran.
TEST_F(RadialMenuTest, ConfirmRunsOnlyAValidEntryWithAnActionAndAlwaysHides) {
    struct Case {
        bool valid, action, ownerAlive;
        bool answer;
    };
    for (const Case c : {Case{true, true, true, true}, Case{false, true, true, false},
                         Case{true, false, true, false}, Case{true, true, false, false}}) {
        Counter* who = Create("Who")->AddComponent<Counter>();
        std::vector<MenuInfo> entries = Entries(2);
        entries[1] = Entry("x", c.valid, false);
        if (c.action) entries[1].m_ConfirmDelegate = ConfirmDelegate::Of<&Counter::Run>(who);
        menu->UpdateMenuDisplayInfo(entries);
        menu->CurrentSelection = 1;
        // The frame lets the destruction finish before the confirm, so the delegate is left with
        // an owner that is gone.
        if (!c.ownerAlive) {
            Destroy(who->gameObject());
            Frame();
        }
        EXPECT_EQ(menu->ApplySelection(), c.answer);
        // A destroyed counter must not be read, so its runs are checked only while it lives.
        if (c.ownerAlive) {
            EXPECT_EQ(who->runs, c.answer ? 1 : 0);
        }
        EXPECT_EQ(menu->getSelectableCount(), 0);
    }
    // Entry 0 is bound to this owner in every round, so a count of zero shows that confirming
    // entry 1 never ran its neighbour.
    EXPECT_EQ(owner->runs, 0);
}

// FirstSelect plays the sound even with no slices shown and ignores the stick, leaving selection 2
// in place. SelectSlice plays it only when the slice changes: (-0.1, 1) reads about 174, still
// inside slice 1's range of 90 to 180.
TEST_F(RadialMenuTest, FirstSelectOnOpeningKeepsTheSelectionAndSelectSliceSoundsOnlyOnChange) {
    menu->CurrentSelection = 2;
    menu->FirstSelect({0, -1});  // nothing shown yet
    EXPECT_EQ(menu->CurrentSelection, 2);
    EXPECT_EQ(Plays("MenuSelect"), 1);

    menu->UpdateMenuDisplayInfo(Entries(4));
    menu->SelectSlice({0, 1});  // up: slice 1
    EXPECT_EQ(menu->CurrentSelection, 1);
    EXPECT_EQ(Plays("MenuSelect"), 2);
    menu->SelectSlice({-0.1f, 1});  // still slice 1
    EXPECT_EQ(Plays("MenuSelect"), 2);
    // The selected slice grows over time, so the scale is read after 0.3 seconds, when it has
    // reached 1.2.
    RunFor(0.3f);
    EXPECT_NEAR(Slice(1).transform()->localScale().x, 1.2f, 1e-3);
    EXPECT_NEAR(Slice(2).transform()->localScale().x, 1.0f, 1e-3);
}

TEST_F(RadialMenuTest, TheParentsRollOffsetsTheSelectionWithoutFreezingIt) {
    menu->UpdateMenuDisplayInfo(Entries(4));
    Transform& parent = *menu->m_SlicesParent;
    parent.SetEulerAngles({0, 0, 90});
    menu->SelectSlice({-1, 0});  // 90 + 90 = 180: slice 1
    EXPECT_EQ(menu->CurrentSelection, 1);
    // Just under a full turn: the sums pass 360 and are taken back round.
    parent.SetEulerAngles({0, 0, 359.9f});
    // 629.9 comes back round to 269.9, just inside slice 2, whose upper border is 270. The next
    // sum, 404.9, comes back to 44.9.
    menu->SelectSlice({1, 0});  // 270 + 359.9: slice 2
    EXPECT_EQ(menu->CurrentSelection, 2);
    menu->SelectSlice({-0.7f, -0.7f});  // 45 + 359.9: slice 0
    EXPECT_EQ(menu->CurrentSelection, 0);
}

// Three frames leave the selected slice part of the way through growing. No frame is run after the
// menu is switched off, so the reset has to happen in the deactivation itself.
TEST_F(RadialMenuTest, ClosingTheMenuHidesAndResetsEverySlice) {
    menu->UpdateMenuDisplayInfo(Entries(3));
    menu->SelectSlice({1, 0});
    Frames(3);
    menu->gameObject()->SetActive(false);
    for (const auto& s : menu->m_Slices) {
        EXPECT_FALSE(s->gameObject()->activeSelf());
        EXPECT_EQ(s->transform()->localScale(), math::One);
    }
}

// The fill and confirm flag are set to the opposite of what the copy must hold, so a plain
// member-by-member copy would fail here, while the text and validity must carry over.
TEST(MenuInfoCopy, ACopyStartsWithNoFillAndAsksForAConfirm) {
    MenuInfo e;
    e.m_Info = "100";
    e.m_FillValue = 0.7f;
    e.m_NeedConfirm = false;
    e.isValid = false;
    const MenuInfo copy = MenuInfo::CopyOf(e);
    EXPECT_EQ(copy.m_Info, "100");
    EXPECT_FALSE(copy.isValid);
    EXPECT_EQ(copy.m_FillValue, 0);
    EXPECT_TRUE(copy.m_NeedConfirm);
}

}  // namespace
}  // namespace gatehold::test
