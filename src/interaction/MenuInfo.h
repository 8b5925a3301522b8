// MenuInfo: one radial-menu entry (icon, label, tint, validity, fill, confirm action). Producers
// make fresh entries each time they are asked, usually copies of an entry template from level
// data.
//
// Entries are refreshed every frame while a menu is pointed at, so producers fill entries they
// keep (CopyFrom, Reset) instead of building new ones: strings keep their storage and the
// confirm action is a plain function with a handle to its owner, so a refresh allocates nothing.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

// What confirming an entry runs: a function of the entry's owner and one integer argument,
// answering whether the action took place. The owner is held by a Ref: entries are shown by the
// rig's menu, which outlives the level objects that made them, and an action whose owner is gone
// reads as unset and does nothing.
class ConfirmDelegate {
  public:
    using Fn = bool (*)(platform::Object& owner, int arg);

    ConfirmDelegate() = default;
    ConfirmDelegate(platform::Object* owner, Fn fn, int arg = 0)
        : m_Owner(owner), m_Fn(owner ? fn : nullptr), m_Arg(arg) {}

    // A member function `bool T::M()` or `bool T::M(int)` of `owner`.
    template <auto M, class T>
    static ConfirmDelegate Of(T* owner) {
        return ConfirmDelegate(owner,
                               [](platform::Object& o, int) { return (static_cast<T&>(o).*M)(); });
    }
    template <auto M, class T>
    static ConfirmDelegate Of(T* owner, int arg) {
        return ConfirmDelegate(
            owner, [](platform::Object& o, int a) { return (static_cast<T&>(o).*M)(a); }, arg);
    }

    // Set, with its owner alive.
    explicit operator bool() const { return m_Fn && m_Owner; }
    // false when unset or when the owner is gone.
    bool operator()() const {
        platform::Object* owner = m_Owner.Get();
        return owner && m_Fn ? m_Fn(*owner, m_Arg) : false;
    }
    bool operator==(const ConfirmDelegate& o) const {
        return m_Owner == o.m_Owner && m_Fn == o.m_Fn && m_Arg == o.m_Arg;
    }

  private:
    platform::Ref<platform::Object> m_Owner;
    Fn m_Fn = nullptr;
    int m_Arg = 0;
};

struct MenuInfo {
    static void Reflect(platform::Registrar<MenuInfo>& r);
    using ConfirmDelegate = ::ConfirmDelegate;

    std::string m_Sprite;  // icon; empty for none
    std::string m_Info;    // label (a price, a count...)
    platform::Color m_Color{1, 1, 1, 0};
    bool isValid = true;
    float m_FillValue = 0;  // 0..1, e.g. a cooldown
    ConfirmDelegate m_ConfirmDelegate;
    bool m_NeedConfirm = true;

    MenuInfo() = default;
    // The copy producers start from: the fill and the confirm flag go back to their defaults.
    static MenuInfo CopyOf(const MenuInfo& other) {
        MenuInfo m;
        m.CopyFrom(other);
        return m;
    }
    // The same copy into this entry, keeping its storage.
    void CopyFrom(const MenuInfo& other) {
        m_Sprite = other.m_Sprite;
        m_Info = other.m_Info;
        m_Color = other.m_Color;
        isValid = other.isValid;
        m_ConfirmDelegate = other.m_ConfirmDelegate;
        m_FillValue = 0;
        m_NeedConfirm = true;
    }
    // The label becomes a number's digits and a suffix ("150", "150$"), keeping its storage.
    void SetLabel(int number, std::string_view suffix = {}) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        m_Info.assign(digits, end);
        m_Info.append(suffix);
    }
    // Back to a new entry's values, keeping its storage.
    void Reset() {
        m_Sprite.clear();
        m_Info.clear();
        m_Color = {1, 1, 1, 0};
        isValid = true;
        m_FillValue = 0;
        m_ConfirmDelegate = {};
        m_NeedConfirm = true;
    }
};
