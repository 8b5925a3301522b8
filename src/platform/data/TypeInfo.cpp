/*
 * Answers lookups on runtime type data: TypeInfo nodes chained through m_Base, and one
 * process-wide map from names to them. Field and method searches walk from the derived type
 * towards its bases, so the nearest declaration wins, while ForEachField recurses first and visits
 * bases before derived types. The map holds plain pointers, so a registered TypeInfo must outlive
 * its lookups. Register uses the name the type has at that moment, so SetName has to come before
 * it.
 */
#include "platform/data/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/object/Component.h"

namespace platform {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* s = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : type.name();
    // __cxa_demangle allocates with malloc and returns null on failure; free accepts both, and
    // `out` already has its own copy.
    std::free(s);
    // Drop namespaces: data names types by their class name.
    const auto colon = out.rfind("::");
    // Template names stay whole, since the last "::" may sit inside the brackets: cutting
    // "a::Box<b::Item>" there would leave "Item>".
    if (colon != std::string::npos && out.find('<') == std::string::npos)
        out = out.substr(colon + 2);
    return out;
}

namespace {
uint32_t g_TypeCount = 0;
}  // namespace

TypeInfo::TypeInfo(const std::type_info& cppType, bool isComponent)
    : m_CppType(&cppType),
      m_Index(g_TypeCount++),
      m_IsComponent(isComponent),
      m_Name(DemangledName(cppType)) {}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Types are compared by address, so a type must be represented by one TypeInfo object.
    for (const TypeInfo* t = this; t; t = t->m_Base)
        if (t == &other) return true;
    return false;
}

void TypeInfo::ForEachField(const std::function<void(const FieldBase&)>& fn) const {
    if (m_Base) m_Base->ForEachField(fn);
    for (auto& f : m_Fields)
        fn(*f);
}

const FieldBase* TypeInfo::FindField(const std::string& name) const {
    for (const TypeInfo* t = this; t; t = t->m_Base)
        for (auto& f : t->m_Fields)
            if (f->Name() == name) return f.get();
    return nullptr;
}

const MethodBase* TypeInfo::FindMethod(const std::string& name) const {
    for (const TypeInfo* t = this; t; t = t->m_Base)
        for (auto& m : t->m_Methods)
            if (m->Name() == name) return m.get();
    return nullptr;
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
    return m_ComponentFactory ? m_ComponentFactory() : nullptr;
}

void* TypeInfo::CreateStruct() const {
    return m_StructCreate ? m_StructCreate() : nullptr;
}

void TypeInfo::DestroyStruct(void* object) const {
    if (m_StructDestroy && object) m_StructDestroy(object);
}

void TypeInfo::AddField(std::unique_ptr<FieldBase> field) {
    m_Fields.push_back(std::move(field));
}
void TypeInfo::AddMethod(std::unique_ptr<MethodBase> method) {
    m_Methods.push_back(std::move(method));
}

namespace TypeRegistry {
namespace {
std::map<std::string, TypeInfo*>& Map() {
    // Built on first use, so the map exists even when a static initialiser elsewhere registers a
    // type.
    static std::map<std::string, TypeInfo*> map;
    return map;
}
}  // namespace

void Register(TypeInfo& type) {
    // A second type with the same name replaces the first.
    Map()[type.Name()] = &type;
}

const TypeInfo* Find(const std::string& name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : Map())
        out.push_back(t);
    return out;
}
}  // namespace TypeRegistry

}  // namespace platform
