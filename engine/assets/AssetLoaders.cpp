#include "engine/assets/AssetLoaders.h"

#include <charconv>
#include <map>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/internal/ObjectTreeReader.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/base/Debug.h"

namespace engine {

namespace {

std::map<BundleAssetKind, AssetKindLoader>& Table() {
    static std::map<BundleAssetKind, AssetKindLoader> table;
    static bool started = false;
    if (!started) {
        started = true;
        RegisterEngineAssetLoaders();
    }
    return table;
}

std::vector<uint8_t> Copy(std::span<const uint8_t> bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

bool MetaInt(const AssetLoadRequest& r, std::string_view name, int64_t& out) {
    auto v = r.info.Meta(name);
    if (!v) return false;
    auto res = std::from_chars(v->data(), v->data() + v->size(), out);
    return res.ec == std::errc() && res.ptr == v->data() + v->size();
}

Object* LoadText(AssetLoadRequest& r) { return new TextAsset(r.name, Copy(r.payload)); }

Object* LoadFont(AssetLoadRequest& r) { return new Font(r.name, Copy(r.payload)); }

Object* LoadTemplate(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    return ObjectTreeReader::ReadTemplate(doc, r.read, r.name, [&r](GameObject* root) { r.publish(root); });
}

Object* LoadDataAsset(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) {
        AssetLoaders::Problem(r, "a data asset needs a \"type\" name");
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(t->get<std::string>());
    const TypeInfo* root = TypeRegistry::Get().Of<ScriptableObject>();
    if (!type || !type->IsA(root) || !type->canMakeObject()) {
        AssetLoaders::Problem(r, "'" + t->get<std::string>() + "' is not a data asset type");
        return nullptr;
    }
    std::unique_ptr<Object> made = type->NewObject();
    Object* obj = made.release();
    obj->set_name(r.name);
    r.publish(obj);
    if (auto f = doc.find("fields"); f != doc.end()) type->ReadFields(obj, *f, r.read);
    r.read.Resolve();
    return obj;
}

// The engine's own asset files (".anim", ".controller", ".overrideController") hold the JSON of
// a data asset of one type; "type" may be left out, and a type outside that one is refused.
Object* LoadTypedDataAsset(AssetLoadRequest& r, const char* expected) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto t = doc.find("type");
    if (t != doc.end() && !t->is_string()) {
        AssetLoaders::Problem(r, "the \"type\" of the asset is not a name");
        return nullptr;
    }
    const std::string name = t == doc.end() ? std::string(expected) : t->get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(name);
    const TypeInfo* want = TypeRegistry::Get().Find(expected);
    if (!type || !want || !type->IsA(want) || !type->canMakeObject()) {
        AssetLoaders::Problem(r, "'" + name + "' is not a " + expected);
        return nullptr;
    }
    std::unique_ptr<Object> made = type->NewObject();
    Object* obj = made.release();
    obj->set_name(r.name);
    r.publish(obj);
    if (auto f = doc.find("fields"); f != doc.end()) type->ReadFields(obj, *f, r.read);
    r.read.Resolve();
    return obj;
}

Object* LoadTexture(AssetLoadRequest& r) {
    int64_t w = 0, h = 0;
    auto format = r.info.Meta("format");
    if (MetaInt(r, "width", w) && MetaInt(r, "height", h) && format == std::string_view("RGBA32")) {
        if (w <= 0 || h <= 0 || w > Texture2D::kMaxImageSide || h > Texture2D::kMaxImageSide ||
            static_cast<uint64_t>(w * h * 4) != r.payload.size()) {
            AssetLoaders::Problem(r, "the pixel data does not match its size " + std::to_string(w) + "x" + std::to_string(h));
            return nullptr;
        }
        auto* tex = new Texture2D(static_cast<int>(w), static_cast<int>(h), TextureFormat::RGBA32);
        tex->LoadRawTopDown(r.payload);
        return tex;
    }
    // Otherwise the payload is an image file.
    auto* tex = new Texture2D(1, 1);
    if (!tex->LoadImage(r.payload)) {
        delete tex;
        AssetLoaders::Problem(r, "the payload is not an image of at most " + std::to_string(Texture2D::kMaxImageSide) +
                                     " pixels on a side");
        return nullptr;
    }
    return tex;
}

Object* LoadAudio(AssetLoadRequest& r) {
    int64_t samples = 0, channels = 0, frequency = 0;
    if (!MetaInt(r, "samples", samples) || !MetaInt(r, "channels", channels) || !MetaInt(r, "frequency", frequency) ||
        samples < 0 || channels <= 0 || frequency <= 0 || samples > INT32_MAX || channels > 64 || frequency > 1000000) {
        AssetLoaders::Problem(r, "the audio clip has no valid samples, channels and frequency");
        return nullptr;
    }
    auto* clip = new AudioClip();
    clip->Set(static_cast<int>(samples), static_cast<int>(channels), static_cast<int>(frequency));
    clip->set_dataSize(static_cast<int64_t>(r.payload.size()));
    return clip;
}

bool ReadVector(const Json& j, Vector4& out, ReadContext& ctx, const std::string& field) {
    float f[4] = {0, 0, 0, 0};
    size_t n = j.is_array() ? j.size() : 0;
    if (n < 1 || n > 4) {
        detail::WarnType(ctx, field, "1 to 4 numbers", j);
        return false;
    }
    if (!detail::ReadFloats(j, f, n, ctx, field, "1 to 4 numbers")) return false;
    out = Vector4(f[0], f[1], f[2], f[3]);
    return true;
}

Object* LoadShader(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    std::string name = r.name;
    if (auto n = doc.find("name"); n != doc.end() && n->is_string()) name = n->get<std::string>();
    auto* shader = new Shader(name);
    ReadContext& ctx = r.read;
    if (auto q = doc.find("renderQueue"); q != doc.end()) {
        if (q->is_number_integer()) shader->set_renderQueue(q->get<int>());
        else detail::WarnType(ctx, "renderQueue", "a whole number", *q);
    }
    if (auto p = doc.find("passes"); p != doc.end()) {
        if (!p->is_array()) detail::WarnType(ctx, "passes", "a list of names", *p);
        else
            for (const auto& pass : *p) {
                if (pass.is_string()) shader->AddPass(pass.get<std::string>());
                else detail::WarnType(ctx, "passes", "a pass name", pass);
            }
    }
    static const std::pair<const char*, ShaderPropertyType> kTypes[] = {
        {"Color", ShaderPropertyType::Color}, {"Vector", ShaderPropertyType::Vector},
        {"Float", ShaderPropertyType::Float}, {"Range", ShaderPropertyType::Range},
        {"Texture", ShaderPropertyType::Texture}, {"Int", ShaderPropertyType::Int}};
    if (auto props = doc.find("properties"); props != doc.end()) {
        if (!props->is_array()) detail::WarnType(ctx, "properties", "a list", *props);
        else
            for (const auto& p : *props) {
                if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                    detail::WarnType(ctx, "properties", "{\"name\": ..., \"type\": ...}", p);
                    continue;
                }
                ShaderProperty prop;
                prop.name = p["name"].get<std::string>();
                std::string type = p.value("type", std::string("Float"));
                bool known = false;
                for (const auto& [label, value] : kTypes) {
                    if (type == label) {
                        prop.type = value;
                        known = true;
                    }
                }
                if (!known) {
                    ctx.Warn("properties." + prop.name, "unknown property type '" + type + "'");
                    continue;
                }
                if (auto d = p.find("default"); d != p.end()) {
                    if (prop.type == ShaderPropertyType::Texture) {
                        if (d->is_string()) prop.defaultTexture = d->get<std::string>();
                        else detail::WarnType(ctx, "properties." + prop.name, "a texture name", *d);
                    } else if (d->is_number()) {
                        prop.defaultValue = Vector4(d->get<float>(), 0, 0, 0);
                    } else {
                        ReadVector(*d, prop.defaultValue, ctx, "properties." + prop.name);
                    }
                }
                shader->AddProperty(std::move(prop));
            }
    }
    return shader;
}

Object* LoadMaterial(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto* mat = new Material();
    mat->set_name(r.name);
    r.publish(mat);
    ReadContext& ctx = r.read;
    for (const auto& [key, value] : doc.items()) {
        if (key == "shader") {
            if (value.is_string()) {
                mat->set_shaderName(value.get<std::string>());
            } else {
                Ref<Shader> shader;
                detail::FieldCodec<Ref<Shader>>::Read(value, shader, ctx, "shader");
                if (shader) mat->set_shader(shader.get());
            }
        } else if (key == "renderQueue") {
            if (value.is_number_integer()) mat->set_renderQueue(value.get<int>());
            else detail::WarnType(ctx, key, "a whole number", value);
        } else if (key == "keywords") {
            if (!value.is_array()) detail::WarnType(ctx, key, "a list of keywords", value);
            else
                for (const auto& k : value) {
                    if (k.is_string()) mat->EnableKeyword(k.get<std::string>());
                    else detail::WarnType(ctx, key, "a keyword", k);
                }
        } else if (key == "floats" || key == "ints" || key == "vectors" || key == "colors" || key == "textures") {
            if (!value.is_object()) {
                detail::WarnType(ctx, key, "an object of property values", value);
                continue;
            }
            for (const auto& [prop, v] : value.items()) {
                const std::string field = key + "." + prop;
                if (key == "floats") {
                    if (v.is_number()) mat->SetFloat(prop, v.get<float>());
                    else detail::WarnType(ctx, field, "a number", v);
                } else if (key == "ints") {
                    if (v.is_number_integer()) mat->SetInt(prop, v.get<int>());
                    else detail::WarnType(ctx, field, "a whole number", v);
                } else if (key == "vectors") {
                    Vector4 vec;
                    if (ReadVector(v, vec, ctx, field)) mat->SetVector(prop, vec);
                } else if (key == "colors") {
                    Color c(1, 1, 1, 1);
                    detail::FieldCodec<Color>::Read(v, c, ctx, field);
                    mat->SetColor(prop, c);
                } else {
                    Ref<Texture> tex;
                    detail::FieldCodec<Ref<Texture>>::Read(v, tex, ctx, field);
                    mat->SetTexture(prop, tex.get());
                }
            }
        } else {
            ctx.Warn(key, "unknown material value");
        }
    }
    return mat;
}

}  // namespace

void AssetLoaders::Problem(const AssetLoadRequest& request, const std::string& text) {
    Debug::LogError("Cannot load '" + request.info.path + "': " + text);
}

void AssetLoaders::Register(BundleAssetKind kind, AssetKindLoader loader) { Table()[kind] = std::move(loader); }

const AssetKindLoader* AssetLoaders::Find(BundleAssetKind kind) {
    auto& table = Table();
    auto it = table.find(kind);
    return it == table.end() ? nullptr : &it->second;
}

bool AssetLoaders::ParseJson(const AssetLoadRequest& request, Json& out) {
    out = Json::parse(request.payload.begin(), request.payload.end(), nullptr, false);
    if (out.is_discarded()) {
        Problem(request, "the payload is not valid JSON");
        return false;
    }
    if (!out.is_object()) {
        Problem(request, "the payload is not a JSON object");
        return false;
    }
    return true;
}

void RegisterEngineAssetLoaders() {
    AssetLoaders::Register(BundleAssetKind::Text, LoadText);
    AssetLoaders::Register(BundleAssetKind::UIPackage, LoadText);
    AssetLoaders::Register(BundleAssetKind::Font, LoadFont);
    AssetLoaders::Register(BundleAssetKind::Prefab, LoadTemplate);
    AssetLoaders::Register(BundleAssetKind::DataAsset, LoadDataAsset);
    AssetLoaders::Register(BundleAssetKind::Anim, [](AssetLoadRequest& r) { return LoadTypedDataAsset(r, "AnimationClip"); });
    AssetLoaders::Register(BundleAssetKind::Controller,
                           [](AssetLoadRequest& r) { return LoadTypedDataAsset(r, "AnimatorController"); });
    AssetLoaders::Register(BundleAssetKind::OverrideController,
                           [](AssetLoadRequest& r) { return LoadTypedDataAsset(r, "AnimatorOverrideController"); });
    AssetLoaders::Register(BundleAssetKind::Texture, LoadTexture);
    AssetLoaders::Register(BundleAssetKind::Audio, LoadAudio);
    AssetLoaders::Register(BundleAssetKind::Shader, LoadShader);
    AssetLoaders::Register(BundleAssetKind::Material, LoadMaterial);
}

}  // namespace engine
