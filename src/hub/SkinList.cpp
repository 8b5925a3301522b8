/*
 * Holds the rules of the skin data: which store keys belong to a list, which textures may be worn
 * and which positions exist. Every key starts with the skinnable's name, so lists for different
 * objects keep separate choices. Loading runs a validation that reports each problem through the
 * load context and carries on with the rest of the list.
 */
#include "hub/SkinList.h"

#include <cctype>

#include "core/Constant.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/store/Store.h"

namespace {
// Every model needs a mesh and a free texture to start with, every texture an image, and a model
// name ending in a digit would share keys with another model.
void ValidateSkinList(SkinList& list, const platform::DataNode& node, platform::LoadContext& ctx) {
    const platform::DataNode models = node.Member("m_Models");
    if (list.m_Models.empty()) ctx.Tolerated(node, "a skin list needs at least one model");
    for (size_t i = 0; i < list.m_Models.size(); ++i) {
        const ModelElement& m = list.m_Models[i];
        const platform::DataNode at = models[i];
        if (m.meshModel.empty()) ctx.Tolerated(at, "a model needs a mesh (\"meshModel\")");
        // The empty check must come first, as back() on an empty string is undefined; the cast
        // keeps characters with negative values out of isdigit, which does not accept them.
        if (!m.modelName.empty() && std::isdigit(static_cast<unsigned char>(m.modelName.back())))
            ctx.Tolerated(at.Member("modelName"),
                          "a model name ending in a digit shares unlock keys with another model");
        // Becomes true at the first unlocked texture and stays so; a model with no textures leaves
        // it false and is reported as well.
        bool free = false;
        for (size_t k = 0; k < m.modelSkins.size(); ++k) {
            const UnlockableTexture& t = m.modelSkins[k];
            free = free || !t.isLock;
            if (t.texture.empty())
                ctx.Tolerated(at.Member("modelSkins")[k],
                              "names no texture (\"texture\"): the skin would show nothing");
        }
        if (!free) ctx.Tolerated(at, "a model needs at least one texture that is not locked");
    }
}
}  // namespace

void UnlockableTexture::Reflect(platform::Registrar<UnlockableTexture>& r) {
    GATEHOLD_FIELDS(r, textureName, isLock, texture);
}

void ModelElement::Reflect(platform::Registrar<ModelElement>& r) {
    GATEHOLD_FIELDS(r, modelName, meshModel, modelSkins);
}

void SkinList::Reflect(platform::Registrar<SkinList>& r) {
    GATEHOLD_FIELDS(r, Skinnable, m_Models);
    r.Validate(&ValidateSkinList);
}

std::string SkinList::SkinnableName() const {
    return platform::EnumName(Skinnable);
}

std::string SkinList::ModelKey() const {
    return SkinnableName() + Constant::UTILS_SUFFIX_SKINMODEL;
}

std::string SkinList::TextureKey() const {
    return SkinnableName() + Constant::UTILS_SUFFIX_SKINTEXTURE;
}

// The position is the one in the model's full list, not among the textures on offer. For the bow,
// a model "Oak" and position 2 give "bowOak2".
std::string SkinList::UnlockKey(const ModelElement& model, int texture) const {
    return SkinnableName() + model.modelName + std::to_string(texture);
}

// A position outside the list is not usable. An unlocked texture needs no store, while a locked
// one without a current store, or with any value but 1 under its key, stays unusable.
bool SkinList::IsUsable(const ModelElement& model, int texture) const {
    const UnlockableTexture* t = Texture(model, texture);
    if (!t) return false;
    if (!t->isLock) return true;
    const platform::Store* store = platform::Store::Current();
    return store && store->GetInt(UnlockKey(model, texture)) == 1;
}

// Null for a position outside the list, so stored numbers can be passed in unchecked. The pointer
// leads into m_Models and holds only while that vector is unchanged.
const ModelElement* SkinList::Model(int index) const {
    if (index < 0 || index >= static_cast<int>(m_Models.size())) return nullptr;
    return &m_Models[static_cast<size_t>(index)];
}

const UnlockableTexture* SkinList::Texture(const ModelElement& model, int index) {
    if (index < 0 || index >= static_cast<int>(model.modelSkins.size())) return nullptr;
    return &model.modelSkins[static_cast<size_t>(index)];
}
