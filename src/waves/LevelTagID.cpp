/*
 * Turns a level tag into text through a switch without a default, so values outside the
 * enumeration reach the final return.
 */
#include "waves/LevelTagID.h"

std::string_view LevelTagName(LevelTagID id) {
    switch (id) {
        case LevelTagID::tuto:
            return "tuto";
        case LevelTagID::nova:
            return "nova";
        case LevelTagID::new_era:
            return "new_era";
        case LevelTagID::one:
            return "one";
        case LevelTagID::dante:
            return "dante";
    }
    return "";
}
