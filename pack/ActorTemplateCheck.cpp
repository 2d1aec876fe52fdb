#include "pack/ActorTemplateCheck.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace zirvel::pack {

namespace {

using Json = nlohmann::ordered_json;

std::string NodeName(const Json& node) {
    auto n = node.find("name");
    return n != node.end() && n->is_string() ? n->get<std::string>() : std::string();
}

// The node a reference path leads to from the template's root ("" is the root itself).
const Json* FindNode(const Json& root, std::string_view path) {
    const Json* node = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        auto children = node->find("children");
        if (children == node->end() || !children->is_array()) return nullptr;
        const Json* next = nullptr;
        for (const Json& c : *children)
            if (c.is_object() && NodeName(c) == step) {
                next = &c;
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

std::string CheckSkinInfo(const Json& fields) {
    if (auto b = fields.find("boneNames"); b != fields.end()) {
        if (!b->is_array()) return "\"boneNames\" must be a list of bone names";
        for (size_t i = 0; i < b->size(); ++i) {
            const Json& name = (*b)[i];
            if (!name.is_string() || name.get_ref<const std::string&>().empty())
                return "bone " + std::to_string(i) + " of \"boneNames\" is not a bone name";
        }
    }
    if (auto r = fields.find("rootBoneName"); r != fields.end() && !r->is_string()) return "\"rootBoneName\" must be a bone name";
    return std::string();
}

std::string CheckSkeleton(const Json& root, const Json& fields) {
    auto r = fields.find("rootBone");
    if (r == fields.end() || !r->is_object() || !r->contains("$ref") || !(*r)["$ref"].is_string())
        return "\"rootBone\" must be a reference to the root bone";
    if (!FindNode(root, (*r)["$ref"].get<std::string>()))
        return "\"rootBone\" names no node of the template: \"" + (*r)["$ref"].get<std::string>() + "\"";
    return std::string();
}

std::string CheckNode(const Json& root, const Json& node, int depth) {
    if (depth > 256) return std::string();
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        for (const Json& c : *comps) {
            if (!c.is_object()) continue;
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) continue;
            const std::string& t = type->get_ref<const std::string&>();
            if (t != "SkinInfo" && t != "ActorSkeleton") continue;
            static const Json kEmpty = Json::object();
            auto f = c.find("fields");
            const Json& fields = f != c.end() && f->is_object() ? *f : kEmpty;
            std::string problem = t == "SkinInfo" ? CheckSkinInfo(fields) : CheckSkeleton(root, fields);
            if (!problem.empty()) return t + " on \"" + NodeName(node) + "\": " + problem;
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const Json& child : *children) {
            if (!child.is_object()) continue;
            std::string problem = CheckNode(root, child, depth + 1);
            if (!problem.empty()) return problem;
        }
    }
    return std::string();
}

}  // namespace

bool CheckActorTemplate(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                        std::string& error) {
    if (kind != engine::BundleAssetKind::Prefab) return true;
    Json doc = Json::parse(data.begin(), data.end(), nullptr, false);
    // The importer has already refused text that is no JSON.
    if (doc.is_discarded() || !doc.is_object()) return true;
    std::string problem = CheckNode(doc, doc, 0);
    if (problem.empty()) return true;
    error = displayPath + ": " + problem;
    return false;
}

}  // namespace zirvel::pack
