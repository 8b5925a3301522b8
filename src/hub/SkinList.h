// Skin lists: per skinnable object (bow, gun, machine gun, a hub object) its models (meshes) and
// each model's textures, some locked until the loot machine grants them. A data record.
//
// Store keys (integers): skinnable name + model name + texture position (its position in the
// model's full list) is 1 once that locked texture is won; skinnable name + "model" and + "texture"
// hold the chosen model and texture as full-list positions. Model names must not end in digits:
// "A1" + "0" and "A" + "10" would be one key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SkinnableObjects : int32_t { bow = 0, gun = 1, machinegun = 2, hub = 3 };

struct UnlockableTexture {
    std::string textureName;
    bool isLock = false;  // must be won before use
    std::string texture;
};

struct ModelElement {
    std::string modelName;  // part of the unlock keys; the model's title
    std::string meshModel;
    std::vector<UnlockableTexture> modelSkins;
};

struct SkinList {
    SkinnableObjects Skinnable = SkinnableObjects::bow;
    std::vector<ModelElement> m_Models;

    // "bow", "gun", ...: the prefix of every key of this list.
    std::string SkinnableName() const;
    std::string ModelKey() const;    // skinnable name + "model"
    std::string TextureKey() const;  // skinnable name + "texture"
    // The unlock key of texture `texture` (full-list position) of `model`.
    std::string UnlockKey(const ModelElement& model, int texture) const;
    // Free, or won (its unlock key holds 1 in the current store).
    bool IsUsable(const ModelElement& model, int texture) const;

    const ModelElement* Model(int index) const;
    static const UnlockableTexture* Texture(const ModelElement& model, int index);
};
