// Skin lists: per skinnable object (bow, gun, machine gun, a hub object) its models (meshes) and
#include "platform/data/TypeInfo.h"
// each model's textures, some locked until the loot machine grants them. A data record.
#include "platform/data/TypeInfo.h"
//
#include "platform/data/TypeInfo.h"
// Store keys (integers): skinnable name + model name + texture position (its position in the
#include "platform/data/TypeInfo.h"
// model's full list) is 1 once that locked texture is won; skinnable name + "model" and + "texture"
#include "platform/data/TypeInfo.h"
// hold the chosen model and texture as full-list positions. Model names must not end in digits:
#include "platform/data/TypeInfo.h"
// "A1" + "0" and "A" + "10" would be one key.
#include "platform/data/TypeInfo.h"
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/TypeInfo.h"
enum class SkinnableObjects : int32_t { bow = 0, gun = 1, machinegun = 2, hub = 3 };
#include "platform/data/TypeInfo.h"
struct UnlockableTexture {
#include "platform/data/TypeInfo.h"
    static void Reflect(platform::Registrar<UnlockableTexture>& r);
#include "platform/data/TypeInfo.h"
    std::string textureName;
#include "platform/data/TypeInfo.h"
    bool isLock = false;  // must be won before use
#include "platform/data/TypeInfo.h"
    std::string texture;
#include "platform/data/TypeInfo.h"
};
#include "platform/data/TypeInfo.h"
struct ModelElement {
#include "platform/data/TypeInfo.h"
    static void Reflect(platform::Registrar<ModelElement>& r);
#include "platform/data/TypeInfo.h"
    std::string modelName;  // part of the unlock keys; the model's title
#include "platform/data/TypeInfo.h"
    std::string meshModel;
#include "platform/data/TypeInfo.h"
    std::vector<UnlockableTexture> modelSkins;
#include "platform/data/TypeInfo.h"
};
#include "platform/data/TypeInfo.h"
struct SkinList {
#include "platform/data/TypeInfo.h"
    static void Reflect(platform::Registrar<SkinList>& r);
#include "platform/data/TypeInfo.h"
    SkinnableObjects Skinnable = SkinnableObjects::bow;
#include "platform/data/TypeInfo.h"
    std::vector<ModelElement> m_Models;
#include "platform/data/TypeInfo.h"
    // "bow", "gun", ...: the prefix of every key of this list.
#include "platform/data/TypeInfo.h"
    std::string SkinnableName() const;
#include "platform/data/TypeInfo.h"
    std::string ModelKey() const;  // skinnable name + "model"
#include "platform/data/TypeInfo.h"
    std::string TextureKey() const;  // skinnable name + "texture"
#include "platform/data/TypeInfo.h"
    // The unlock key of texture `texture` (full-list position) of `model`.
#include "platform/data/TypeInfo.h"
    std::string UnlockKey(const ModelElement& model, int texture) const;
#include "platform/data/TypeInfo.h"
    // Free, or won (its unlock key holds 1 in the current store).
#include "platform/data/TypeInfo.h"
    bool IsUsable(const ModelElement& model, int texture) const;
#include "platform/data/TypeInfo.h"
    const ModelElement* Model(int index) const;
#include "platform/data/TypeInfo.h"
    static const UnlockableTexture* Texture(const ModelElement& model, int index);
#include "platform/data/TypeInfo.h"
};
#include "platform/data/TypeInfo.h"
