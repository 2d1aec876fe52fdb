/*
 * Refuses shaders, materials and post-process profiles whose JSON holds values of the wrong shape.
 * CheckRenderAsset parses the bytes and hands the object to the checker for its kind. A checker
 * stops at its first problem and returns it as text, or returns an empty string when it finds
 * none; CheckRenderAsset then puts the asset's path in front. Whether a named shader or referenced
 * asset exists is not looked at here.
 */
#include "pack/RenderAssetCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zirvel::pack {

namespace {

using Json = nlohmann::ordered_json;

// Both bounds are inclusive, and a single value that is not a number fails the whole list.
bool NumberList(const Json& j, size_t lo, size_t hi) {
    return j.is_array() && j.size() >= lo && j.size() <= hi &&
           std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); });
}

// Tests the shape {"$asset": text} only; the path itself is not looked at.
bool AssetRef(const Json& j) { return j.is_object() && j.contains("$asset") && j["$asset"].is_string(); }

// Every top-level key is optional here and unknown ones pass, so an empty object is an acceptable
// shader. CheckMaterial is stricter on both points.
std::string CheckShader(const Json& doc) {
    if (auto n = doc.find("name"); n != doc.end() && (!n->is_string() || n->get_ref<const std::string&>().empty()))
        return "\"name\" must be the shader's name";
    if (auto q = doc.find("renderQueue"); q != doc.end() && !q->is_number_integer()) return "\"renderQueue\" must be a whole number";
    if (auto p = doc.find("passes"); p != doc.end()) {
        if (!p->is_array()) return "\"passes\" must be a list of pass names";
        // Passes are counted from 0 in the message: ["Forward", ""] gives "pass 1 is not a pass
        // name".
        for (size_t i = 0; i < p->size(); ++i) {
            const Json& pass = (*p)[i];
            if (!pass.is_string() || pass.get_ref<const std::string&>().empty())
                return "pass " + std::to_string(i) + " is not a pass name";
        }
    }
    static const char* const kTypes[] = {"Color", "Vector", "Float", "Range", "Texture", "Int"};
    if (auto props = doc.find("properties"); props != doc.end()) {
        if (!props->is_array()) return "\"properties\" must be a list";
        for (const Json& p : *props) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                return "a property needs a \"name\"";
            const std::string name = p["name"].get<std::string>();
            // A property without a type counts as Float, so a default of [1] is refused for it. A
            // type that is not a text also becomes "Float" here, but only until the next line
            // refuses it.
            const std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "Float";
            if (p.contains("type") && !p["type"].is_string()) return "property " + name + ": \"type\" must be a text";
            if (std::none_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; }))
                return "property " + name + " has the unknown type \"" + type +
                       "\" (Color, Vector, Float, Range, Texture or Int)";
            // A property without a default is complete; only a given default is held against the
            // type.
            auto d = p.find("default");
            if (d == p.end()) continue;
            // A Texture default is a text, not an asset reference. Color and Vector take 1 to 4
            // numbers, so [1] fits and a list of five does not. The other types take a single
            // number.
            bool fits = type == "Texture" ? d->is_string()
                        : (type == "Color" || type == "Vector") ? NumberList(*d, 1, 4)
                                                                 : d->is_number();
            if (!fits) return "property " + name + ": the default does not fit its type " + type;
        }
    }
    return {};
}

// The one checker that demands a top-level key and refuses unknown ones. A new material section
// must be added to the chain below, or materials that use it fail to pack.
std::string CheckMaterial(const Json& doc) {
    auto shader = doc.find("shader");
    if (shader == doc.end()) return "a material needs a \"shader\"";
    if (!(shader->is_string() && !shader->get_ref<const std::string&>().empty()) && !AssetRef(*shader))
        return "\"shader\" must be a shader name or {\"$asset\": path}";
    for (const auto& [key, value] : doc.items()) {
        if (key == "shader") continue;
        if (key == "renderQueue") {
            if (!value.is_number_integer()) return "\"renderQueue\" must be a whole number";
        } else if (key == "keywords") {
            if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const Json& k) { return k.is_string(); }))
                return "\"keywords\" must be a list of texts";
        } else if (key == "floats" || key == "ints" || key == "vectors" || key == "colors" || key == "textures") {
            if (!value.is_object()) return "\"" + key + "\" must be an object of property values";
            for (const auto& [prop, v] : value.items()) {
                // A color needs at least three numbers: [1, 0, 0] and [1, 0, 0, 1] fit, [1, 0]
                // does not, although a shader's Color default may be that short. In "ints" 2 fits
                // but 2.0 does not, since JSON keeps it as a floating-point number. A texture may
                // be null.
                bool fits = key == "floats"     ? v.is_number()
                            : key == "ints"     ? v.is_number_integer()
                            : key == "vectors"  ? NumberList(v, 1, 4)
                            : key == "colors"   ? NumberList(v, 3, 4)
                                                : (AssetRef(v) || v.is_null());
                if (!fits) return "\"" + key + "\"." + prop + " has a value of the wrong kind";
            }
        } else {
            return "unknown material value \"" + key + "\"";
        }
    }
    return {};
}

// A profile without "settings" passes, and so does one with an empty list.
std::string CheckProfile(const Json& doc) {
    auto settings = doc.find("settings");
    if (settings == doc.end()) return {};
    if (!settings->is_array()) return "\"settings\" must be a list of settings groups";
    // Effect names met so far. The comparison is exact, so names that differ in case count as two
    // effects.
    std::vector<std::string> seen;
    for (const Json& group : *settings) {
        if (!group.is_object() || !group.contains("type") || !group["type"].is_string())
            return "a settings group needs a \"type\" (the effect's name)";
        const std::string type = group["type"].get<std::string>();
        if (std::find(seen.begin(), seen.end(), type) != seen.end()) return "the effect " + type + " is listed twice";
        seen.push_back(type);
        for (const auto& [key, value] : group.items()) {
            if (key == "type") continue;
            if (key == "active") {
                if (!value.is_boolean()) return type + ".active must be true or false";
                continue;
            }
            // A parameter comes bare, as in "intensity": 2, or wrapped, as in "intensity":
            // {"value": 2, "override": true}. In the wrapped form `v` moves to the inner value, so
            // both forms meet the same test below. An object without "value" stays as it is and
            // passes only as an asset reference.
            const Json* v = &value;
            if (value.is_object() && value.contains("value")) {
                if (value.contains("override") && !value["override"].is_boolean())
                    return type + "." + key + ".override must be true or false";
                v = &value["value"];
            }
            if (!(v->is_number() || v->is_boolean() || NumberList(*v, 1, 4) || AssetRef(*v) || v->is_null()))
                return type + "." + key + " must be a number, true or false, a list of numbers or {\"$asset\": path}";
        }
    }
    return {};
}

}  // namespace

bool CheckRenderAsset(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                      std::string& error) {
    using K = engine::BundleAssetKind;
    if (kind != K::Shader && kind != K::Material && kind != K::PostProcessProfile) return true;
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value, which
    // the next line tests.
    Json doc = Json::parse(data.begin(), data.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return true;  // the import has refused it already
    // The last branch takes whatever is neither shader nor material, which is right only because
    // the test at the top lets three kinds through. A new kind needs a change in both places.
    std::string problem = kind == K::Shader ? CheckShader(doc) : kind == K::Material ? CheckMaterial(doc) : CheckProfile(doc);
    if (problem.empty()) return true;
    error = displayPath + ": " + problem;
    return false;
}

}  // namespace zirvel::pack
