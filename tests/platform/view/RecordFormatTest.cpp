// Run record snapshots: the compact form read back equals what the engine showed, within the
// quantisation; records of the older full form still load; malformed records fail by line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text.h"
#include "platform/runtime/RunRecord.h"
#include "platform/view/RecordReader.h"
#include "platform/view/ViewCodec.h"
#include "support/Process.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;
using view::RecordReader;
using view::ViewFrame;
using view::ViewObject;

// What the engine showed at a snapshot, unquantised.
struct Truth {
    std::string name, tag;
    bool active;
    Vector3 pos, euler;
};
using TruthFrame = std::map<uint64_t, Truth>;

class RecordFormatTest : public WorldTest {
  protected:
    // Keys each entry by instance id, the id a ViewObject carries, so the two sides can be matched
    // without relying on order. Null entries are skipped, which lets one fixed list name an object
    // that is not made yet and one that is already destroyed.
    TruthFrame Observe(std::initializer_list<GameObject*> shown) {
        TruthFrame t;
        for (GameObject* go : shown)
            if (go)
                t[go->GetInstanceID()] = {go->name, go->tag, go->activeInHierarchy(),
                                          go->transform()->position(),
                                          go->transform()->eulerAngles()};
        return t;
    }
};

// As long as the read ids are distinct, equal sizes plus finding each of them in the truth means
// that no object is missing and none is extra. A failed ASSERT returns from this helper only, so
// the calling test goes on to its next snapshot.
void ExpectSame(const TruthFrame& truth, const ViewFrame& got, size_t index) {
    ASSERT_EQ(got.objects.size(), truth.size()) << "snapshot " << index;
    for (const ViewObject& v : got.objects) {
        auto it = truth.find(v.id);
        ASSERT_NE(it, truth.end()) << "snapshot " << index << " id " << v.id;
        const Truth& t = it->second;
        EXPECT_EQ(v.name, t.name);
        EXPECT_EQ(v.tag, t.tag);
        EXPECT_EQ(v.active, t.active) << t.name << " at snapshot " << index;
        if (!t.active) continue;  // a hidden object keeps what it last showed
        // Positions are whole thousandths, so rounding costs at most half a step, 0.0005; the
        // added 1e-5 covers float error.
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(v.pos[a] / 1000.0f, t.pos[a], 0.0005f + 1e-5f) << t.name << " " << index;
        // Rotations are whole hundredths of a degree. Comparing the resulting rotations instead of
        // the three numbers keeps 359.999 against 0 from looking like a full turn. Each axis may
        // be off by 0.005 degrees, together at most about 0.015, which fits under the limit.
        const Vector3 e{v.rot[0] / 100.0f, v.rot[1] / 100.0f, v.rot[2] / 100.0f};
        EXPECT_LT(math::Angle(math::Euler(e), math::Euler(t.euler)), 0.02f)
            << t.name << " at snapshot " << index;
    }
}

TEST_F(RecordFormatTest, CompactSnapshotsReadBackAsTheFullStateWithinTheQuantisation) {
    // A moving, turning box; a capsule whose renderer gives its colour; a health bar; a text that
    // changes; an object that hides and shows; a tag-only marker; one made and one destroyed
    // half-way; and one the snapshots never list.
    GameObject* crate = Create("Crate");
    crate->AddComponent<BoxCollider>()->SetSize({1, 2, 3});
    crate->transform()->SetLocalScale({2, 1, 1});
    GameObject* walker = Create("Walker");
    walker->tag = "Enemy";
    walker->AddComponent<CapsuleCollider>()->SetCenter({0, 0.6f, 0});
    auto tint = std::make_unique<Material>();
    tint->SetColor(Color(1, 0, 0, 1));
    walker->AddComponent<MeshRenderer>()->SetSharedMaterial(tint.get());
    auto level = std::make_unique<Material>();
    level->SetFloat("_HealthLevel", 1);
    GameObject* bar = Create("Bar", walker->transform());
    bar->AddComponent<MeshRenderer>()->SetSharedMaterial(level.get());
    GameObject* label = Create("Label");
    auto* text = label->AddComponent<TextMesh>();
    GameObject* blinker = Create("Blinker");
    blinker->AddComponent<MeshRenderer>();
    GameObject* marker = Create("Marker");
    marker->tag = "Player";
    // Observe is never given this object, so the size check in ExpectSame fails if a snapshot
    // lists it.
    Create("Plain");  // nothing shown, untagged
    GameObject* late = nullptr;
    GameObject* doomed = Create("Doomed");
    doomed->AddComponent<MeshRenderer>();

    const auto path = tempDir() / "run.jsonl";
    std::vector<TruthFrame> truths;
    // Beside the record, a capture of its own: what it marks as changed is what a comparison
    // of the frames before and after finds.
    view::Capturer capture;
    ViewFrame state, before;
    view::FrameChanges changes;
    {
        // The inner block destroys the record before the file is loaded further down.
        RunRecord record(path.string());
        ASSERT_TRUE(record.ok());
        record.WriteRun(7, "0.1.0", {"play"});
        // 12 s at a snapshot every 6 frames: 144 snapshots, three key snapshots among them.
        for (int f = 1; f <= 864; ++f) {
            const float t = f * kFrame;
            crate->transform()->SetPositionAndRotation({std::sin(t) * 3, 0.5f, t * 0.7f},
                                                       math::Euler(t * 10, t * 45, 0));
            walker->transform()->SetPosition({-t, 0, 10 - t});
            // Reaches 0 at 12 s, the last frame, which is the fill checked at the end. Only the
            // shared material changes here; the bar object itself is not touched.
            level->SetFloat("_HealthLevel", 1 - t / 12);
            // Changes once a second. Frame 864 is both a text frame and a snapshot frame (864 / 72
            // = 12, 864 / 6 = 144), so the last snapshot holds "12 pts".
            if (f % 72 == 0) text->SetText(std::to_string(f / 72) + " pts");
            blinker->SetActive((f / 100) % 2 == 0);
            if (f == 300) late = Create("Late");
            if (late) late->AddComponent<BoxCollider>(), late->transform()->SetPosition({t, 1, 0});
            // The pointer is still set while Frame runs and is cleared right after. Frame 400 is
            // no multiple of 6, so the first snapshot without the object is the one at frame 402,
            // where Observe skips the null.
            if (f == 400) Destroy(doomed);
            Frame();
            if (f == 400) doomed = nullptr;
            if (f % 6 == 0) {
                record.WriteSnapshot(engine());
                // Capture updates state in place, so the older frame has to be copied first for
                // the comparison.
                before = state;
                capture.Capture(engine(), state, &changes);
                std::string marked, compared;
                view::AppendMarked(state, changes, marked);
                view::AppendChanges(&before, state, compared);
                EXPECT_EQ(marked, compared) << "frame " << f;
                truths.push_back(
                    Observe({crate, walker, bar, label, blinker, marker, late, doomed}));
            }
        }
        record.WriteEnd("quit", 0);
    }

    std::string error;
    auto reader = RecordReader::Load(path.string(), error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->format(), 2);
    EXPECT_EQ(reader->seed(), 7u);
    EXPECT_EQ(reader->outcome(), "quit");
    ASSERT_EQ(reader->snapshotCount(), truths.size());

    // Played forward and sought at random, the same states.
    ViewFrame played;
    // Advance continues from the frame the previous call left, so played must go through the
    // snapshots in order and untouched. StateAt is given an empty frame each time and must arrive
    // at the same objects, also between key snapshots.
    for (size_t i = 0; i < truths.size(); ++i) {
        reader->Advance(i, played);
        ExpectSame(truths[i], played, i);
        ViewFrame sought;
        reader->StateAt(i, sought);
        EXPECT_TRUE(sought.objects == played.objects) << "seek to snapshot " << i;
    }
    // The look came along: the box's world size, the capsule's colour, the bar's level, the text.
    reader->StateAt(truths.size() - 1, played);
    const ViewObject* box = played.Find(crate->GetInstanceID());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->shape, view::Shape::Box);
    // Collider size (1, 2, 3) times local scale (2, 1, 1) is (2, 2, 3), stored in thousandths.
    EXPECT_EQ(box->size, (view::Int3{2000, 2000, 3000}));
    const ViewObject* capsule = played.Find(walker->GetInstanceID());
    EXPECT_EQ(capsule->shape, view::Shape::Capsule);
    EXPECT_EQ(capsule->color, 0xff0000ffu);
    EXPECT_EQ(capsule->center, (view::Int3{0, 600, 0}));
    // The level ends at 1 - 12 / 12 = 0; one step of slack allows for float error in t.
    EXPECT_NEAR(played.Find(bar->GetInstanceID())->fill, 0, 1);
    EXPECT_EQ(played.Find(label->GetInstanceID())->text, "12 pts");

    // Most snapshots carry only what moved: far less than the state itself.
    const std::string rec = ReadText(path);
    EXPECT_EQ(std::count(rec.begin(), rec.end(), '\n'), static_cast<long>(truths.size() + 2));
    size_t keys = 0;
    for (size_t p = rec.find("\"key\":true"); p != std::string::npos;
         p = rec.find("\"key\":true", p + 1))
        ++keys;
    EXPECT_EQ(keys, 3u) << "a key snapshot at 0 s, 5 s and 10 s";
}

// The run line has no "format", which reads as format 1. In that form a snapshot needs no "key",
// gives "pos" and "rot" as decimals, and stands alone instead of building on the one before.
TEST(RecordReaderTest, ReadsTheFullFormOfOlderRecords) {
    const std::string text =
        R"({"type":"run","t":0.0,"frame":0,"seed":3,"version":"0.1.0","args":["play"]})"
        "\n"
        R"({"type":"snapshot","t":0.125,"frame":9,"objects":[{"id":4,"name":"Head","scene":"BASE","tag":"MainCamera","active":true,"pos":[0.0,1.7,0.0],"rot":[0.0,30.448853,0.0]},{"id":9,"name":"Arrow","scene":"NOVA_01","tag":"Projectile","active":false,"pos":[1.25,-0.0004,2.0],"rot":[359.999,0.0,0.0]}]})"
        "\n"
        R"({"type":"log","t":0.2,"frame":14,"level":"warning","text":"Wave 1"})"
        "\n"
        R"({"type":"snapshot","t":0.25,"frame":18,"objects":[{"id":4,"name":"Head","scene":"BASE","tag":"MainCamera","active":true,"pos":[0.5,1.7,0.0],"rot":[0.0,0.0,0.0]}]})"
        "\n"
        R"({"type":"end","t":0.3,"frame":20,"outcome":"won","score":12})"
        "\n";
    std::string error;
    auto r = RecordReader::Parse(text, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->format(), 1);
    EXPECT_EQ(r->outcome(), "won");
    EXPECT_EQ(r->score(), 12);
    ASSERT_EQ(r->snapshotCount(), 2u);
    // Picks the latest snapshot that is not after the given time: 0.2 lies between 0.125 and 0.25,
    // so index 0. A time past the end gives the last index.
    EXPECT_EQ(r->IndexAt(0.2f), 0u);
    EXPECT_EQ(r->IndexAt(10), 1u);
    ViewFrame f;
    r->StateAt(0, f);
    ASSERT_EQ(f.objects.size(), 2u);
    EXPECT_EQ(f.frame, 9);
    // Refers into f, so it must not be read after StateAt refills f below.
    const ViewObject& head = f.objects[0];
    EXPECT_EQ(head.name, "Head");
    EXPECT_EQ(head.scene, "BASE");
    EXPECT_EQ(head.tag, "MainCamera");
    EXPECT_TRUE(head.active);
    EXPECT_EQ(head.pos, (view::Int3{0, 1700, 0}));
    // 30.448853 degrees is 3044.8853 hundredths, rounded to the nearest whole: 3045.
    EXPECT_EQ(head.rot, (view::Int3{0, 3045, 0}));
    EXPECT_EQ(f.objects[1].rot, (view::Int3{0, 0, 0})) << "359.999 degrees wraps to 0";
    // The -0.0004 in the record is -0.4 thousandths and rounds to 0.
    EXPECT_EQ(f.objects[1].pos, (view::Int3{1250, 0, 2000}));
    // Reuses the frame that still holds ids 4 and 9; the arrow has to go although nothing in the
    // record says it is gone.
    r->StateAt(1, f);
    ASSERT_EQ(f.objects.size(), 1u) << "a full snapshot lists everything there is";
    ASSERT_EQ(r->marks().size(), 2u);
    EXPECT_EQ(r->marks()[0].type, "log");
    EXPECT_EQ(r->marks()[0].level, "warning");
    EXPECT_EQ(r->marks()[0].label, "Wave 1");
    EXPECT_EQ(r->marks()[1].type, "end");
}

TEST(RecordReaderTest, AMalformedRecordFailsAtItsLine) {
    const std::string run = R"({"type":"run","t":0,"frame":0,"seed":1,"format":2})";
    const std::string key =
        R"({"type":"snapshot","t":0,"frame":9,"key":true,"objects":[{"id":3}],"gone":[]})";
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "no \"run\" line"},
        {"no run line first", key + "\n", "line 1: the first line is not"},
        {"not JSON", run + "\n{oops\n", "line 2: not a JSON object"},
        {"no type", run + "\n{\"t\":1}\n", "line 2: no \"type\""},
        {"newer format", R"({"type":"run","format":3})", "line 1: snapshot format 3 is newer"},
        {"first snapshot not a key", run + "\n" + R"({"type":"snapshot","objects":[]})",
         "line 2: the first snapshot is not a key"},
        {"entry without id",
         run + "\n" + R"({"type":"snapshot","key":true,"objects":[{"p":[1,2,3]}]})",
         "line 2: an object entry has no unsigned \"id\""},
        {"bad position",
         run + "\n" + R"({"type":"snapshot","key":true,"objects":[{"id":1,"p":[1,2]}]})",
         "line 2: \"p\" is not an array of three integers"},
        {"bad colour",
         run + "\n" + R"({"type":"snapshot","key":true,"objects":[{"id":1,"color":"red"}]})",
         "line 2: \"color\" is not eight hex digits"},
        {"bad name", run + "\n" + R"({"type":"snapshot","key":true,"objects":[{"id":1,"name":5}]})",
         "line 2: \"name\" has the wrong type"},
        {"bad gone", run + "\n" + key + "\n" + R"({"type":"snapshot","gone":["x"]})",
         "line 3: \"gone\" holds something other than an unsigned id"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RecordReader::Parse(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ViewCodecTest, ChangeSetsCarryOnlyWhatChangedAndApplyAsAWhole) {
    ViewFrame a, b;
    ViewObject& one = a.Upsert(1);
    one.name = "One \"quoted\"\n";
    one.pos = {1, 2, 3};
    a.Upsert(2).name = "Two";
    b = a;
    b.Find(1)->pos = {1, 2, 4};
    b.Erase(2);
    b.Upsert(5);  // new, in the default state
    std::string out;
    EXPECT_EQ(view::AppendChanges(&a, b, out), 3u);
    // Object 1 lists only its position, since its name is the same. Object 5 equals the default
    // state, so its id alone is enough to create it.
    EXPECT_EQ(out, R"("objects":[{"id":1,"p":[1,2,4]},{"id":5}],"gone":[2])");

    ViewFrame read = a;
    std::string error;
    ASSERT_TRUE(view::ApplyChanges("{" + out + "}", read, error)) << error;
    EXPECT_TRUE(read.objects == b.objects);
    // A bad entry anywhere leaves the frame as it was.
    const ViewFrame before = read;
    // The entry for id 1 is valid and comes first. Applying entries while parsing would move
    // object 1 to (9, 9, 9) before the second entry fails, which the comparison after it would
    // show.
    EXPECT_FALSE(
        view::ApplyChanges(R"({"objects":[{"id":1,"p":[9,9,9]},{"id":2,"r":"x"}]})", read, error));
    EXPECT_TRUE(read.objects == before.objects);
    // Written against nothing, a frame reads back whole, strings escaped and all.
    out.clear();
    // With no earlier frame to compare against, every object counts as new. The output holds only
    // the members, so the braces and "key":true are added around it before it is read back.
    view::AppendChanges(nullptr, a, out);
    ViewFrame whole;
    ASSERT_TRUE(view::ApplyChanges("{\"key\":true," + out + "}", whole, error)) << error;
    EXPECT_TRUE(whole.objects == a.objects);
}

}  // namespace
}  // namespace gatehold::test
