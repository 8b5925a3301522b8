#include "waves/LevelTagID.h"

#include "platform/data/Enum.h"

GATEHOLD_ENUM(LevelTagID, tuto, nova, new_era, one, dante);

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
