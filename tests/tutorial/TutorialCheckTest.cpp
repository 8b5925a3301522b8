// Bad tutorial data in a copy of the shipped content: `gatehold check` reports a flag without
// checks, a check that names nothing to watch, a voice cue whose clip no clip list has, and a
// pictogram without a combination (at run time they pass, warn or show nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

TEST(TutorialCheckTest, FlagsCuesAndPictogramsThatCannotWorkAreReported) {
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    std::ofstream(root / "scenes/TUTO_01.json") << R"({"objects": [
      {"name": "Tutorial", "components": [
         {"type": "TutorialManager", "HUB_LEVEL": "records/scenes/hub_01.json"},
         {"type": "ClipsList", "Clips": ["WaveEnd"]}],
       "children": [
         {"name": "Silent", "components": [{"type": "FlagDefinition", "Flag": "Silent"}]},
         {"name": "Shop", "components": [
            {"type": "FlagDefinition", "Flag": "Shop", "EventsBegin": [
               {"target": "Board:TutoPictos", "call": "ShowPicto", "args": ["Lost"]},
               {"target": "Board:TutoPictos", "call": "ShowPicto", "args": ["Grab"]}]},
            {"type": "TutoSoundCuePlayer", "SoundToPlay": "Tuto_B"},
            {"type": "FlagCheckWeaponBought"}]},
         {"name": "Fine", "components": [
            {"type": "FlagDefinition", "Flag": "Fine"},
            {"type": "TutoSoundCuePlayer", "SoundToPlay": "WaveEnd"},
            {"type": "FlagCheckWait", "WaitTime": 1}]}]},
      {"name": "Board", "components": [
         {"type": "TutoPictos", "idNames": ["Grab", "Lost"], "combos": [{"_ids": []}]}]}]})";

    const auto run = RunProcess(GateholdBinary(), {"check", root.string()});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* expected : {
             "scenes/TUTO_01.json: /objects/0/children/0/components/0: a flag without checks",
             "/objects/0/children/1/components/2: FlagCheckWeaponBought names no m_SwapPoint",
             "/objects/0/children/1/components/1/SoundToPlay: voice cue \"Tuto_B\" is not a clip",
             "/objects/0/children/1/components/0/EventsBegin/0: pictogram \"Lost\" has no "
             "combination",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    EXPECT_EQ(run.out.find("\"Grab\""), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("WaveEnd"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gatehold::test
