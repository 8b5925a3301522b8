/*
 * Polls the ultimate's charge each frame until it is full, then shows one pictogram and stops
 * looking.
 */
#include "tutorial/TutoUltiPictoShow.h"

#include "platform/data/Reflect.h"
#include "scoring/UltManager.h"
#include "tutorial/TutoPictos.h"

void TutoUltiPictoShow::Reflect(platform::Registrar<TutoUltiPictoShow>& r) {
    GATEHOLD_FIELDS(r, m_Pictos);
}

void TutoUltiPictoShow::Update() {
    if (!_pictoHidden) return;
    const UltManager* ult = UltManager::Instance();
    if (!ult || ult->m_UltCharge() < UltManager::kMaxCharge) return;
    // Cleared before the board is looked up, so a missing board uses up the single showing too.
    _pictoHidden = false;
    if (TutoPictos* pictos = m_Pictos.Get()) pictos->ShowPicto(kPicto);
}
