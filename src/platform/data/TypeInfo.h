// Type information for everything that data can configure: components, plain structs and records.
//
// Each type registers a field table once (name, member, type). The same table drives loading from
// JSON, copying by Instantiate (with reference remapping), validation and inspection. Component
// types also carry a factory and the set of frame phases the type overrides, so the engine only
// calls the hooks a type really has.
//
// Registration is explicit (see Reflect.h): the program registers every type once at start-up,
// folder by folder, before any content loads; the tables are read-only afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;
class DataNode;
class JsonValue;
class GameObject;
class LoadContext;
class Object;
class TypeInfo;
template <class T>
class Registrar;

// Remaps references during Instantiate: objects inside the copied hierarchy map to their copies.
class CopyContext {
  public:
    std::map<const Object*, Object*> remap;
    Object* Map(Object* original) const {
        if (!original) return nullptr;
        auto it = remap.find(original);
        return it == remap.end() ? original : it->second;
    }
};

// One configurable field. Implementations are generated for each member type by Reflect.h.
class FieldBase {
  public:
    explicit FieldBase(std::string name) : m_Name(std::move(name)) {}
    virtual ~FieldBase() = default;
    const std::string& Name() const { return m_Name; }
    virtual void Load(void* object, const DataNode& node, LoadContext& ctx) const = 0;
    virtual void Copy(void* dst, const void* src, const CopyContext& ctx) const = 0;
    // A short description of the expected value ("int", "float", "ref GameObject", ...).
    virtual std::string TypeName() const = 0;
    // The JSON Schema of the values data may give the field (an empty schema: anything); a
    // registered struct is {"$ref": "#/$defs/<its name>"}, and a reference to a type names it
    // under "x-gatehold-references".
    virtual JsonValue Schema() const;
    // The field's value in `object` (as Load receives it) written as data writes it, or null
    // when the field's kind cannot be written.
    virtual JsonValue Value(const void* object) const;

  private:
    std::string m_Name;
};

// A method that event lists in data may call, with arguments already converted from data.
struct BoundArg {
    enum class Kind { None, Bool, Int, Float, String, Object } kind = Kind::None;
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
    Object* object = nullptr;  // resolved at load time; held weakly by the event list
};

class MethodBase {
  public:
    explicit MethodBase(std::string name) : m_Name(std::move(name)) {}
    virtual ~MethodBase() = default;
    const std::string& Name() const { return m_Name; }
    // The argument kind the method takes (None for no argument).
    virtual BoundArg::Kind ArgKind() const = 0;
    // "float", "GameObject", ... for messages.
    virtual std::string ArgTypeName() const { return {}; }
    // `object` is the Component* for component methods, the GameObject* for GameObject methods.
    virtual void Invoke(void* object, const BoundArg& arg) const = 0;
    // For an Object argument: what a data path names for this parameter (the object, its
    // Transform or a component of the parameter's type; `component` narrows the choice), or
    // nullptr with the reason in `why`.
    virtual Object* SelectArgument(GameObject& target, const TypeInfo* component,
                                   std::string& why) const {
        (void)target;
        (void)component;
        why = "takes no object";
        return nullptr;
    }

  private:
    std::string m_Name;
};

enum PhaseFlags : uint32_t {
    kPhaseNone = 0,
    kPhaseUpdate = 1u << 0,
    kPhaseLateUpdate = 1u << 1,
    kPhaseFixedUpdate = 1u << 2,
    kPhaseTrigger = 1u << 3,  // handles trigger events
};

class TypeInfo {
  public:
    TypeInfo(const std::type_info& cppType, bool isComponent);

    const std::string& Name() const { return m_Name; }
    // Dense and unique in the process, in the order the types were first used; engines index
    // their per-type tables with it.
    uint32_t Index() const { return m_Index; }
    bool IsComponent() const { return m_IsComponent; }
    const std::type_info& CppType() const { return *m_CppType; }
    const TypeInfo* Base() const { return m_Base; }
    bool IsA(const TypeInfo& other) const;
    uint32_t Phases() const { return m_Phases; }
    // Objects with a component of a shown type (renderers, colliders) appear in run snapshots.
    bool ShownInSnapshots() const { return m_Shown || (m_Base && m_Base->ShownInSnapshots()); }
    void SetShownInSnapshots(bool shown) { m_Shown = shown; }

    // Fields of this type, bases first.
    void ForEachField(const std::function<void(const FieldBase&)>& fn) const;
    const FieldBase* FindField(const std::string& name) const;
    const MethodBase* FindMethod(const std::string& name) const;
    // The methods this type itself registered (not its bases'), in registration order.
    const std::vector<std::unique_ptr<MethodBase>>& OwnMethods() const { return m_Methods; }

    // Creates a default-constructed instance (components: not yet attached).
    std::unique_ptr<Component> CreateComponent() const;
    void* CreateStruct() const;  // records and structs; freed by DestroyStruct
    void DestroyStruct(void* object) const;

    // Registration API, used by Reflect.h.
    void SetName(std::string name) { m_Name = std::move(name); }
    void SetBase(const TypeInfo* base) { m_Base = base; }
    void SetPhases(uint32_t phases) { m_Phases = phases; }
    void SetComponentFactory(std::function<std::unique_ptr<Component>()> f) {
        m_ComponentFactory = std::move(f);
    }
    void SetStructFactory(std::function<void*()> create, std::function<void(void*)> destroy) {
        m_StructCreate = std::move(create);
        m_StructDestroy = std::move(destroy);
    }
    void AddField(std::unique_ptr<FieldBase> field);
    void AddMethod(std::unique_ptr<MethodBase> method);

    // Checks, and may repair, an instance once its fields are read from the object `node`
    // (Registrar::Validate). The bases' validators run first, the most basic one first: a
    // derived type keeps every rule of the types it extends.
    using Validator = std::function<void(void* object, const DataNode& node, LoadContext& ctx)>;
    bool HasValidator() const { return static_cast<bool>(m_Validator); }
    void SetValidator(Validator validator) { m_Validator = std::move(validator); }
    void Validate(void* object, const DataNode& node, LoadContext& ctx) const {
        if (m_Base) m_Base->Validate(object, node, ctx);
        if (m_Validator) m_Validator(object, node, ctx);
    }

  private:
    const std::type_info* m_CppType;
    uint32_t m_Index;
    bool m_IsComponent;
    std::string m_Name;
    const TypeInfo* m_Base = nullptr;
    uint32_t m_Phases = kPhaseNone;
    bool m_Shown = false;
    std::vector<std::unique_ptr<FieldBase>> m_Fields;
    std::vector<std::unique_ptr<MethodBase>> m_Methods;
    std::function<std::unique_ptr<Component>()> m_ComponentFactory;
    std::function<void*()> m_StructCreate;
    std::function<void(void*)> m_StructDestroy;
    Validator m_Validator;
};

// The registry of named types. Names are what data files write in "type".
namespace TypeRegistry {
void Register(TypeInfo& type);
const TypeInfo* Find(const std::string& name);
std::vector<const TypeInfo*> All();  // sorted by name
}  // namespace TypeRegistry

std::string DemangledName(const std::type_info& type);

}  // namespace platform
