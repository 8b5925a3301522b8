/*
 * Turns data nodes into C++ values and reports what does not fit to the LoadContext. The scalar,
 * string, vector, rotation and color loaders assign only on success, so bad data leaves the
 * earlier value, such as a field's default, in place. They share the helpers in `detail` for
 * integers and float arrays. Event lists take two steps: the entries are checked at once, but
 * their targets and arguments are bound in callbacks handed to RequestObject. Copying an event
 * list maps its object references through the CopyContext.
 */
#include "platform/data/Codec.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/data/Reflect.h"

namespace platform {

namespace detail {

// Does not return: a bad registration ends the process after its message is printed.
void RegistrationError(const std::string& message) {
    std::fprintf(stderr, "type registration: %s\n", message.c_str());
    std::abort();
}

// Keeps what follows the last "::", so "platform::Transform" becomes "Transform"; a name without
// "::" is kept whole.
std::string DataNameOf(std::string_view spelled) {
    const auto colon = spelled.rfind("::");
    return std::string(colon == std::string_view::npos ? spelled : spelled.substr(colon + 2));
}

// `dst` and `src` must both point to objects of `type`, since each field finds its own place in
// them. The context goes along so that fields holding references can map them.
void CopyFields(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx) {
    type.ForEachField([&](const FieldBase& f) { f.Copy(dst, src, ctx); });
}

// Common path of the integer codecs: int64_t holds the full range of each of them, and `lo` and
// `hi` are inclusive. `out` is written only on success. For a uint, -1 is read without trouble and
// then fails against `lo` of 0, giving "uint out of range: -1".
bool LoadInteger(const DataNode& node, LoadContext& ctx, int64_t lo, int64_t hi,
                 const char* typeName, int64_t& out) {
    int64_t v = 0;
    if (!node.IsNumber() || !node.GetInt64(v)) {
        // An integer that GetInt64 could not deliver is a range error, not a type error. The
        // message skips the first 11 characters of Describe(), so it depends on how that text is
        // worded.
        if (node.IsInteger())
            ctx.Error(node, std::string(typeName) + " out of range: " + node.Describe().substr(11));
        else
            ctx.ExpectedError(node, typeName);
        return false;
    }
    if (v < lo || v > hi) {
        ctx.Error(node, std::string(typeName) + " out of range: " + std::to_string(v));
        return false;
    }
    out = v;
    return true;
}

// The name is passed apart from the node, so a caller can check text that is not the node's own
// value and still have the error point at `at`.
bool LoadEnumKey(const EnumInfo& info, const std::string& name, const DataNode& at,
                 LoadContext& ctx, int64_t& out) {
    if (const auto* e = info.FindName(name)) {
        out = e->value;
        return true;
    }
    ctx.Error(at, "unknown " + info.Name() + " \"" + name + "\" (valid: " + info.NameList() + ")");
    return false;
}

bool LoadEnumValue(const EnumInfo& info, const DataNode& node, LoadContext& ctx, int64_t& out) {
    if (!node.IsString()) {
        ctx.ExpectedError(node, "a " + info.Name() + " name (" + info.NameList() + ")");
        return false;
    }
    return LoadEnumKey(info, node.AsString(), node, ctx, out);
}

namespace {
// Checks the count and the type of each element before converting any. A range error can still
// come after some elements were written, so callers must not use `out` when this returns false.
bool LoadFloats(const DataNode& node, LoadContext& ctx, float* out, size_t n, const char* what) {
    bool ok = node.IsArray() && node.Size() == n;
    for (size_t i = 0; ok && i < n; ++i)
        ok = node[i].IsNumber();
    if (!ok) {
        ctx.ExpectedError(node, what);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const double d = node[i].AsDouble();
        // Converting a double beyond float's range is undefined behavior, so a value such as 1e39
        // must be stopped before the cast.
        if (std::fabs(d) > FLT_MAX) {
            ctx.Error(node[i], "out of range for a float");
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts "#" with 6 or 8 hex digits. "#FF8000" gives 1, 128/255 (about 0.502) and 0, and alpha
// keeps its preset 1. `out` is untouched on failure.
bool ParseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float parts[4] = {0, 0, 0, 1};
    // Runs three times for 7 characters and four times for 9, so `parts` is never overrun.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

// Reads one curve key in its array or object form. Tangents that are not given keep the values
// `key` came with. An array of another length falls through to the object check and is reported
// there.
bool LoadKey(const DataNode& node, LoadContext& ctx, Keyframe& key) {
    float parts[4];
    if (node.IsArray() && (node.Size() == 2 || node.Size() == 4)) {
        if (!LoadFloats(node, ctx, parts, node.Size(), "a key [t, v] or [t, v, in, out]"))
            return false;
        key.time = parts[0];
        key.value = parts[1];
        if (node.Size() == 4) {
            key.inTangent = parts[2];
            key.outTangent = parts[3];
        }
        return true;
    }
    if (!node.IsObject()) {
        ctx.ExpectedError(node, "a key [t, v], [t, v, in, out] or {\"t\", \"v\", \"in\", \"out\"}");
        return false;
    }
    bool ok = true;
    for (const std::string& k : node.Keys())
        if (k != "t" && k != "v" && k != "in" && k != "out") {
            ctx.Error(node.Member(k), "unknown key member \"" + k + "\" (t, v, in, out)");
            ok = false;
        }
    // Ties each member name to its field, so that missing and mistyped members are handled in one
    // loop.
    struct Part {
        const char* name;
        float* dst;
        bool required;
    } members[] = {{"t", &key.time, true},
                   {"v", &key.value, true},
                   {"in", &key.inTangent, false},
                   {"out", &key.outTangent, false}};
    for (const auto& m : members) {
        const DataNode v = node.Member(m.name);
        if (v.IsMissing()) {
            if (m.required) {
                ctx.Error(node, std::string("a key needs \"") + m.name + "\"");
                ok = false;
            }
            continue;
        }
        // Codec<float>::Load reports a wrong type but returns nothing, so the failure has to be
        // noted here as well.
        if (!v.IsNumber()) ok = false;
        Codec<float>::Load(*m.dst, v, ctx);
    }
    return ok;
}
}  // namespace

// Null empties the list, while another non-array value is an error that leaves it alone. For an
// array the old calls are dropped first, and each entry gets a slot at its own index, even when
// the entry turns out to be bad.
void LoadEventList(EventList& list, const DataNode& node, LoadContext& ctx) {
    auto& calls = list.mutableCalls();
    if (node.IsNull()) {
        calls.clear();
        return;
    }
    if (!node.IsArray()) {
        ctx.ExpectedError(node, "an event list (an array of {\"target\", \"call\", \"args\"})");
        return;
    }
    calls.clear();
    // The callbacks below keep pointers into this vector, so it must not grow, shrink or be
    // refilled until they have run.
    calls.resize(node.Size());  // filled in place when the targets resolve
    // Captured as a pointer because [=] on the reference would copy the context. The context must
    // therefore outlive the callbacks.
    LoadContext* context = &ctx;
    for (size_t i = 0; i < node.Size(); ++i) {
        const DataNode entry = node[i];
        if (!entry.IsObject()) {
            ctx.ExpectedError(entry, "a call {\"target\", \"call\", \"args\"}");
            continue;
        }
        bool ok = true;
        for (const std::string& k : entry.Keys())
            if (k != "target" && k != "call" && k != "args") {
                ctx.Error(entry.Member(k),
                          "unknown call member \"" + k + "\" (target, call, args)");
                ok = false;
            }
        const DataNode target = entry.Member("target");
        const DataNode call = entry.Member("call");
        const DataNode args = entry.Member("args");
        if (target.IsMissing()) {
            ctx.Error(entry, "a call needs a \"target\"");
            ok = false;
        } else if (!target.IsString()) {
            ctx.ExpectedError(target, "a target path");
            ok = false;
        }
        if (call.IsMissing()) {
            ctx.Error(entry, "a call needs a \"call\" (the method's name)");
            ok = false;
        } else if (!call.IsString()) {
            ctx.ExpectedError(call, "a method name");
            ok = false;
        }
        // Only the shape is checked here; whether an argument is wanted is not known until the
        // method is found.
        if (!args.IsMissing() && !(args.IsArray() && args.Size() <= 1)) {
            ctx.ExpectedError(args, "\"args\" as an array of at most one value");
            ok = false;
        }
        if (!ok) continue;
        EventList::Call* slot = &calls[i];
        const std::string path = target.AsString();
        const std::string name = call.AsString();
        // Binds the slot once the path has led to an object. The returned string is the reason for
        // a failure; it is empty on success and also where the error was already reported through
        // `context`, which avoids a second report.
        ctx.RequestObject(target, path, [=](GameObject& go, const TypeInfo* component) {
            const MethodBase* method = nullptr;
            Object* self = nullptr;
            // With a component named in the path, only the first component of that type is
            // considered, but the method is looked up on its actual type, so a derived class's
            // methods count. Without one, GameObject's own methods win, and then the first
            // component that has the method. "SetActive" thus binds to the object itself.
            if (component) {
                for (const auto& c : go.components())
                    if (c->GetType().IsA(*component)) {
                        self = c.get();
                        method = c->GetType().FindMethod(name);
                        break;
                    }
                if (!self) return "has no " + component->Name() + " component";
            } else if ((method = TypeOf<GameObject>().FindMethod(name))) {
                self = &go;
            } else {
                for (const auto& c : go.components())
                    if ((method = c->GetType().FindMethod(name))) {
                        self = c.get();
                        break;
                    }
            }
            if (!method) {
                context->Error(call, "no method \"" + name + "\" on \"" + path + "\"");
                return std::string();
            }
            slot->target = self;
            // Derived from the same object as `target`; CopyEventList likewise recomputes it, so
            // the two must be set together.
            slot->self = EventList::SelfOf(self);
            slot->method = method;
            slot->arg = BoundArg();
            slot->arg.kind = method->ArgKind();
            const BoundArg::Kind kind = method->ArgKind();
            // Missing "args" and an empty array both count as zero arguments. More than one was
            // ruled out above, so this comparison covers both a missing and a surplus argument.
            const size_t given = args.IsMissing() ? 0 : args.Size();
            const size_t wanted = kind == BoundArg::Kind::None ? 0 : 1;
            if (given != wanted) {
                context->Error(args.IsMissing() ? entry : args,
                               wanted == 0 ? "\"" + name + "\" takes no argument"
                                           : "\"" + name + "\" takes one " + method->ArgTypeName() +
                                                 " argument");
                return std::string();
            }
            if (wanted == 0) return std::string();
            const DataNode value = args[0];
            BoundArg& arg = slot->arg;
            switch (kind) {
                case BoundArg::Kind::Bool:
                    Codec<bool>::Load(arg.b, value, *context);
                    break;
                case BoundArg::Kind::Int:
                    Codec<int32_t>::Load(arg.i, value, *context);
                    break;
                case BoundArg::Kind::Float:
                    Codec<float>::Load(arg.f, value, *context);
                    break;
                case BoundArg::Kind::String:
                    Codec<std::string>::Load(arg.s, value, *context);
                    break;
                case BoundArg::Kind::Object:
                    // Null is accepted for an object argument and leaves the fresh BoundArg's
                    // object as it is.
                    if (value.IsNull()) break;
                    if (!value.IsString()) {
                        context->ExpectedError(value, "a path to a " + method->ArgTypeName());
                        break;
                    }
                    // The argument is a path too, so it needs a second request. SelectArgument
                    // picks the object on that path that suits the method, or fills `why`, which
                    // is returned as the failure.
                    context->RequestObject(
                        value, value.AsString(),
                        [slot, method](GameObject& argGo, const TypeInfo* argComponent) {
                            std::string why;
                            Object* o = method->SelectArgument(argGo, argComponent, why);
                            if (!o) return why;
                            slot->arg.object = o;
                            // Set along with `arg.object`, because CopyEventList reads the
                            // argument back from this reference.
                            slot->argObject = o;
                            return std::string();
                        });
                    break;
                case BoundArg::Kind::None:
                    break;
            }
            return std::string();
        });
    }
}

// `dst` and `src` must be different lists, since `dst` is emptied before `src` is read.
void CopyEventList(EventList& dst, const EventList& src, const CopyContext& ctx) {
    auto& calls = dst.mutableCalls();
    calls.clear();
    calls.reserve(src.calls().size());
    for (const auto& c : src.calls()) {
        EventList::Call n;
        // Calls are aimed at whatever the context maps the source's target to, and `self` is
        // worked out from that result. Copying `c.self` instead could leave the new list calling
        // the source's object.
        Object* target = ctx.Map(c.target.Get());
        n.target = target;
        n.self = EventList::SelfOf(target);
        n.method = c.method;
        n.arg = c.arg;
        // The plain copy of `arg` above still points to the source's object, so for this kind both
        // references are replaced.
        if (c.arg.kind == BoundArg::Kind::Object) {
            Object* a = ctx.Map(c.argObject.Get());
            n.arg.object = a;
            n.argObject = a;
        }
        calls.push_back(std::move(n));
    }
}

}  // namespace detail

void Codec<bool>::Load(bool& value, const DataNode& node, LoadContext& ctx) {
    if (!node.IsBool()) {
        ctx.ExpectedError(node, "bool");
        return;
    }
    value = node.AsBool();
}

void Codec<int32_t>::Load(int32_t& value, const DataNode& node, LoadContext& ctx) {
    int64_t v = 0;
    if (detail::LoadInteger(node, ctx, INT32_MIN, INT32_MAX, "int", v))
        value = static_cast<int32_t>(v);
}

void Codec<uint32_t>::Load(uint32_t& value, const DataNode& node, LoadContext& ctx) {
    int64_t v = 0;
    if (detail::LoadInteger(node, ctx, 0, UINT32_MAX, "uint", v)) value = static_cast<uint32_t>(v);
}

// The limits span the whole type, so only GetInt64 can turn a number down here.
void Codec<int64_t>::Load(int64_t& value, const DataNode& node, LoadContext& ctx) {
    int64_t v = 0;
    if (detail::LoadInteger(node, ctx, INT64_MIN, INT64_MAX, "long", v)) value = v;
}

void Codec<float>::Load(float& value, const DataNode& node, LoadContext& ctx) {
    if (!node.IsNumber()) {
        ctx.ExpectedError(node, "float");
        return;
    }
    const double d = node.AsDouble();
    if (std::fabs(d) > FLT_MAX) {
        ctx.Error(node, "out of range for a float");
        return;
    }
    value = static_cast<float>(d);
}

void Codec<double>::Load(double& value, const DataNode& node, LoadContext& ctx) {
    if (!node.IsNumber()) {
        ctx.ExpectedError(node, "double");
        return;
    }
    value = node.AsDouble();
}

void Codec<std::string>::Load(std::string& value, const DataNode& node, LoadContext& ctx) {
    if (!node.IsString()) {
        ctx.ExpectedError(node, "string");
        return;
    }
    value = node.AsString();
}

void Codec<Vector2>::Load(Vector2& value, const DataNode& node, LoadContext& ctx) {
    float v[2];
    if (detail::LoadFloats(node, ctx, v, 2, "Vector2 [x, y]")) value = Vector2(v[0], v[1]);
}

void Codec<Vector3>::Load(Vector3& value, const DataNode& node, LoadContext& ctx) {
    float v[3];
    if (detail::LoadFloats(node, ctx, v, 3, "Vector3 [x, y, z]")) value = Vector3(v[0], v[1], v[2]);
}

void Codec<Vector4>::Load(Vector4& value, const DataNode& node, LoadContext& ctx) {
    float v[4];
    if (detail::LoadFloats(node, ctx, v, 4, "Vector4 [x, y, z, w]"))
        value = Vector4(v[0], v[1], v[2], v[3]);
}

// Rotations are authored as three Euler angles; a four-number quaternion fails the length check.
void Codec<Quaternion>::Load(Quaternion& value, const DataNode& node, LoadContext& ctx) {
    float v[3];
    if (detail::LoadFloats(node, ctx, v, 3, "a rotation in Euler degrees [x, y, z]"))
        value = math::Euler(v[0], v[1], v[2]);
}

void Codec<Color>::Load(Color& value, const DataNode& node, LoadContext& ctx) {
    constexpr const char* kWhat = "Color [r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\"";
    if (node.IsString()) {
        Color c;
        if (detail::ParseHexColor(node.AsString(), c))
            value = c;
        else
            ctx.ExpectedError(node, kWhat);
        return;
    }
    float v[4] = {0, 0, 0, 1};
    // Any shape other than a four-element array is tried as three, so LoadFloats reports the wrong
    // ones. With three numbers, alpha stays at the preset 1.
    const size_t n = node.IsArray() && node.Size() == 4 ? 4 : 3;
    if (detail::LoadFloats(node, ctx, v, n, kWhat)) value = Color(v[0], v[1], v[2], v[3]);
}

// A number becomes a constant curve. For an array, keys are read on past a bad one so that further
// errors are reported too, and the curve is replaced only if `ok` held throughout. An empty array
// gives a curve without keys.
void Codec<Curve>::Load(Curve& value, const DataNode& node, LoadContext& ctx) {
    if (node.IsNumber()) {
        value = Curve::Constant(static_cast<float>(node.AsDouble()));
        return;
    }
    if (!node.IsArray()) {
        ctx.ExpectedError(node, "a curve (a number or an array of keys)");
        return;
    }
    std::vector<Keyframe> keys(node.Size());
    bool ok = true;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!detail::LoadKey(node[i], ctx, keys[i])) {
            ok = false;
            continue;
        }
        // Equal times are allowed: 0, 1, 1 passes, while 0, 2, 1 is reported at the third key.
        if (i > 0 && keys[i].time < keys[i - 1].time) {
            ctx.Error(node[i], "key times must not decrease");
            ok = false;
        }
    }
    if (ok) value = Curve(std::move(keys));
}

}  // namespace platform
