// Registration of field tables and data-bound methods. A type describes itself in a static
// member, defined in its .cpp:
//
//     void ObjectPool::Reflect(platform::Registrar<ObjectPool>& r) {
//         GATEHOLD_FIELDS(r, PoolIndex, _BaseObject);  // data names = member names
//         r.Field("size", &ObjectPool::baseSize);       // a data name of its own
//         r.Method("Clear", &ObjectPool::Clear);         // callable from event lists
//     }
//     void Enemies::EnemyDefault::Reflect(platform::Registrar<Enemies::EnemyDefault>& r) {
//         r.Base<Enemies::Base_Enemy>();                // fields of bases come first
//         GATEHOLD_FIELDS(r, health);
//     }
//
// and its folder's registration function (see platform/EngineTypes.h and GameTypes.h) names it,
// in a visible order, when the program starts:
//
//     platform::RegisterType<ObjectPool>();              // data name "ObjectPool"
//     platform::RegisterType<AnimatorStateEvent>("AnimationEvent");
//
// The same call registers components and plain structs or records; TypeOf<T>() knows which is
// which. The data name defaults to the class name without its namespaces. Components without an
// explicit base get Component as their base (for SetEnabled in event lists).
//
// Fields may be members of T or of its bases. Methods take no argument or one of bool, int,
// float, std::string (by value or const&) or a pointer to an object type (GameObject, a
// component, an interface); their results are ignored.
//
// A type may check its values once they are read (after its fields, before the file's references
// are resolved), and report at JSON pointers below the object it was read from:
//
//     r.Validate([](WaveObject& w, const DataNode& node, LoadContext& ctx) {
//         if (w.m_WaveWidth <= 0) ctx.Tolerated(node.Member("m_WaveWidth"), "...");
//     });
//
// Mistakes in a registration (a name used twice, a reserved field name) stop the program at
// start-up with a message, before any content loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/data/Codec.h"
#include "platform/data/Ranges.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Component.h"

namespace platform {

namespace detail {

[[noreturn]] void RegistrationError(const std::string& message);
std::string DataNameOf(std::string_view spelled);  // drops namespaces

// The pointer fields and methods receive: the Component* for components, the object otherwise.
template <class T>
T* SelfOf(void* object) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(static_cast<Component*>(object));
    else
        return static_cast<T*>(object);
}
template <class T>
const T* SelfOf(const void* object) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<const T*>(static_cast<const Component*>(object));
    else
        return static_cast<const T*>(object);
}

template <class T, class M>
class FieldImpl final : public FieldBase {
  public:
    FieldImpl(std::string name, M T::*member, const Limits* limits = nullptr)
        : FieldBase(std::move(name)), m_Member(member) {
        if (limits) {
            m_Limited = true;
            m_Limits = *limits;
        }
    }
    void Load(void* object, const DataNode& node, LoadContext& ctx) const override {
        M& value = SelfOf<T>(object)->*m_Member;
        Codec<M>::Load(value, node, ctx);
        if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>)
            if (m_Limited)
                KeepInRangeAt(value, static_cast<M>(m_Limits.lo), static_cast<M>(m_Limits.hi), node,
                              Name(), ctx);
    }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        Codec<M>::Copy(SelfOf<T>(dst)->*m_Member, SelfOf<T>(src)->*m_Member, ctx);
    }
    std::string TypeName() const override { return Codec<M>::TypeName(); }
    JsonValue Schema() const override { return SchemaOf<M>(); }
    JsonValue Value(const void* object) const override {
        return ValueOf<M>(SelfOf<T>(object)->*m_Member);
    }

  private:
    M T::*m_Member;
    bool m_Limited = false;
    Limits m_Limits{0, 0};
};

template <class A, class = void>
struct ArgTraits {
    static_assert(sizeof(A) == 0,
                  "a data-bound method takes bool, int, float, std::string or an object pointer");
};
template <>
struct ArgTraits<bool> {
    static constexpr BoundArg::Kind kKind = BoundArg::Kind::Bool;
    static bool Get(const BoundArg& a) { return a.b; }
    static std::string Name() { return "bool"; }
};
template <>
struct ArgTraits<int32_t> {
    static constexpr BoundArg::Kind kKind = BoundArg::Kind::Int;
    static int32_t Get(const BoundArg& a) { return a.i; }
    static std::string Name() { return "int"; }
};
template <>
struct ArgTraits<float> {
    static constexpr BoundArg::Kind kKind = BoundArg::Kind::Float;
    static float Get(const BoundArg& a) { return a.f; }
    static std::string Name() { return "float"; }
};
template <>
struct ArgTraits<std::string> {
    static constexpr BoundArg::Kind kKind = BoundArg::Kind::String;
    static const std::string& Get(const BoundArg& a) { return a.s; }
    static std::string Name() { return "string"; }
};
template <class P>
struct ArgTraits<P*, std::enable_if_t<std::is_class_v<P>>> {
    static constexpr BoundArg::Kind kKind = BoundArg::Kind::Object;
    static P* Get(const BoundArg& a) {
        if (!a.object) return nullptr;
        if constexpr (std::is_base_of_v<P, Object>)
            return a.object;
        else
            return dynamic_cast<P*>(a.object);
    }
    static std::string Name() { return NameOf<std::remove_const_t<P>>(); }
};

template <class... A>
struct FirstOf {
    using type = void;
};
template <class A0>
struct FirstOf<A0> {
    using type = A0;
};

template <class T, class F, class... A>
class MethodImpl final : public MethodBase {
    static_assert(sizeof...(A) <= 1, "a data-bound method takes at most one argument");

  public:
    MethodImpl(std::string name, F fn) : MethodBase(std::move(name)), m_Fn(fn) {}
    BoundArg::Kind ArgKind() const override {
        if constexpr (sizeof...(A) == 0)
            return BoundArg::Kind::None;
        else
            return (ArgTraits<std::remove_cvref_t<A>>::kKind, ...);
    }
    std::string ArgTypeName() const override {
        if constexpr (sizeof...(A) == 0)
            return {};
        else
            return (ArgTraits<std::remove_cvref_t<A>>::Name(), ...);
    }
    void Invoke(void* object, const BoundArg& arg) const override {
        T* self = SelfOf<T>(object);
        (void)arg;
        std::invoke(m_Fn, self, ArgTraits<std::remove_cvref_t<A>>::Get(arg)...);
    }
    Object* SelectArgument(GameObject& target, const TypeInfo* component,
                           std::string& why) const override {
        using A0 = std::remove_cvref_t<typename FirstOf<A...>::type>;
        if constexpr (std::is_pointer_v<A0>) {
            using P = std::remove_const_t<std::remove_pointer_t<A0>>;
            if constexpr (std::is_same_v<P, Object>) {
                if (!component) return &target;
                Component* c = nullptr;
                why = SelectTarget<Component>(target, component, c);
                return c;
            } else {
                P* found = nullptr;
                why = SelectTarget<P>(target, component, found);
                return found ? AsObject(found) : nullptr;
            }
        } else {
            return MethodBase::SelectArgument(target, component, why);
        }
    }

  private:
    F m_Fn;
};

}  // namespace detail

template <class T>
class Registrar {
  public:
    using Type = T;

    explicit Registrar(TypeInfo& type) : m_Type(type) {}

    template <class B>
    Registrar& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base of the type");
        TypeInfo& base = TypeOf<B>();
        // A base registered later sets its own base then; until then it counts as a component.
        if constexpr (std::is_base_of_v<Component, B> && !std::is_same_v<B, Component>)
            if (!base.Base()) base.SetBase(&TypeOf<Component>());
        m_Type.SetBase(&base);
        m_HasBase = true;
        return *this;
    }

    template <class M, class C>
    Registrar& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
        CheckName(name, "field");
        M T::*own = member;
        m_Type.AddField(std::make_unique<detail::FieldImpl<T, M>>(std::move(name), own));
        return *this;
    }
    // A number field with its bounds: a value read outside them is a tolerated fault at the
    // field and becomes the nearest bound (see Ranges.h).
    template <class M, class C>
    Registrar& Field(std::string name, M C::*member, Limits limits) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
        static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>,
                      "bounds are for number fields");
        CheckName(name, "field");
        M T::*own = member;
        m_Type.AddField(std::make_unique<detail::FieldImpl<T, M>>(std::move(name), own, &limits));
        return *this;
    }

    template <class C, class R, class... A>
    Registrar& Method(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>, "the method belongs to another type");
        return AddMethod<R (C::*)(A...), A...>(std::move(name), fn);
    }
    template <class C, class R, class... A>
    Registrar& Method(std::string name, R (C::*fn)(A...) const) {
        static_assert(std::is_base_of_v<C, T>, "the method belongs to another type");
        return AddMethod<R (C::*)(A...) const, A...>(std::move(name), fn);
    }

    // `fn(T&, const DataNode& node, LoadContext&)` runs each time a T is read from an object node;
    // it reports with ctx.Error (the file fails) or ctx.Tolerated (the file loads, see
    // LoadContext).
    Registrar& Validate(void (*fn)(T&, const DataNode&, LoadContext&)) {
        if (m_Type.HasValidator())
            detail::RegistrationError(m_Type.Name() + ": a validator registered twice");
        m_Type.SetValidator([fn](void* object, const DataNode& node, LoadContext& ctx) {
            fn(*detail::SelfOf<T>(object), node, ctx);
        });
        return *this;
    }

    TypeInfo& type() { return m_Type; }
    bool HasBase() const { return m_HasBase; }

  private:
    template <class F, class... A>
    Registrar& AddMethod(std::string name, F fn) {
        if (OwnMethod(name))
            detail::RegistrationError(m_Type.Name() + ": method \"" + name + "\" registered twice");
        m_MethodNames.push_back(name);
        m_Type.AddMethod(std::make_unique<detail::MethodImpl<T, F, A...>>(std::move(name), fn));
        return *this;
    }
    bool OwnMethod(const std::string& name) const {
        for (const auto& n : m_MethodNames)
            if (n == name) return true;
        return false;
    }
    void CheckName(const std::string& name, const char* what) {
        if (name.empty())
            detail::RegistrationError(m_Type.Name() + ": a " + what + " needs a name");
        if constexpr (std::is_base_of_v<Component, T>) {
            // Component entries in data use these keys themselves.
            if (name == "type" || name == "enabled")
                detail::RegistrationError(m_Type.Name() + ": \"" + name +
                                          "\" is reserved in component data; register the " + what +
                                          " under another name");
        }
        if (m_Type.FindField(name))
            detail::RegistrationError(m_Type.Name() + ": " + what + " \"" + name +
                                      "\" registered twice");
    }

    TypeInfo& m_Type;
    bool m_HasBase = false;
    std::vector<std::string> m_MethodNames;
};

namespace detail {
template <class T>
bool RegisterType(std::string_view spelled, void (*describe)(Registrar<T>&)) {
    TypeInfo& type = TypeOf<T>();
    type.SetName(DataNameOf(spelled));
    if (const TypeInfo* existing = TypeRegistry::Find(type.Name()))
        RegistrationError(existing == &type
                              ? "type \"" + type.Name() + "\" registered twice"
                              : "two types are registered as \"" + type.Name() + "\"");
    Registrar<T> r(type);
    describe(r);
    if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) {
        if (!r.HasBase()) type.SetBase(&TypeOf<Component>());
        size_t depth = 0;
        for (const TypeInfo* t = &type; t; t = t->Base())
            ++depth;
        if (depth > Component::EngineState::kRegistryDepth)
            RegistrationError(type.Name() + ": more than " +
                              std::to_string(Component::EngineState::kRegistryDepth) +
                              " types deep (Component included)");
    }
    TypeRegistry::Register(type);
    return true;
}
}  // namespace detail

}  // namespace platform

namespace platform {

// Registers T (see the top of this file): its static Reflect describes its fields and methods.
template <class T>
void RegisterType(std::string_view name = {}) {
    const std::string ownName = name.empty() ? DemangledName(typeid(T)) : std::string(name);
    detail::RegisterType<T>(ownName, &T::Reflect);
}

}  // namespace platform

#define GATEHOLD_FIELD_ENTRY_(Self, member) .Field(#member, &Self::member)
// Registers fields whose data name is the member's own name, so it cannot be mistyped:
//     GATEHOLD_FIELDS(r, m_radius, m_SlowStrength);
#define GATEHOLD_FIELDS(r, ...)                                                                 \
    (r) GATEHOLD_PP_FOR_EACH(GATEHOLD_FIELD_ENTRY_, std::remove_reference_t<decltype(r)>::Type, \
                             __VA_ARGS__)
