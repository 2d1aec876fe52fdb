/*
 * Builds small content trees with shader, material and post-process files, and checks which forms
 * the whole pack build accepts. One test puts the permitted variants together and expects success.
 * The other writes a single bad file per case and expects the build to fail with that file's path
 * and the problem.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testkit/ContentBuilder.h"

using nlohmann::json;
using testkit::ContentBuilder;

namespace {

TEST(RenderAssetPack, GoodShadersMaterialsAndProfilesPack) {
    ContentBuilder c;
    c.Runtime("");
    // A property may leave out its type, as "_Gamma" does, and still have a number as its default.
    // A vector default is a list of four numbers, a texture default a text.
    c.Json("Assets/GameRes/s/blur.shader",
           {{"name", "Zirvel/ZStencilBlur"},
            {"passes", {"Copy", "Step", "Final"}},
            {"properties", {{{"name", "offset"}, {"type", "Vector"}, {"default", {0, 1, 0, 0}}},
                            {{"name", "_MainTex"}, {"type", "Texture"}, {"default", "white"}},
                            {{"name", "_Gamma"}, {"default", 2.2}}}}});
    // Colours may have three parts instead of four, and a texture slot may be null. "_Color" isn't
    // among the shader's properties, and the material still packs.
    c.Json("Assets/GameRes/s/blur.mat", {{"shader", "Zirvel/ZStencilBlur"},
                                         {"floats", {{"_Gamma", 1.0}}},
                                         {"colors", {{"_Color", {1, 1, 1}}}},
                                         {"textures", {{"_MainTex", nullptr}}}});
    // An effect's value can be given plainly or as an object with "value" and "override"; both
    // forms appear in the same effect.
    c.Json("Assets/GameRes/s/look.ppprofile",
           {{"settings", {{{"type", "Bloom"}, {"intensity", 1.5}, {"enabled", {{"value", true}, {"override", false}}}},
                          {{"type", "ZStarGlow"}, {"starColor", {1, 0, 0, 1}}, {"active", false}}}}});
    EXPECT_TRUE(c.Build()) << c.error();
}

TEST(RenderAssetPack, BadFormsFailTheBuildWithTheFileAndTheProblem) {
    struct Case {
        const char* file;
        json doc;
        const char* problem;
    };
    // Passes are counted from zero, so "pass 1" is the second entry, the object where a name
    // belongs. An effect type may occur once per profile, hence the error for a second Bloom.
    const Case cases[] = {
        {"a.shader", {{"passes", {"Copy", {{"name", "Step"}}}}}, "pass 1 is not a pass name"},
        {"a.shader", {{"passes", "Copy"}}, "\"passes\" must be a list of pass names"},
        {"a.shader", {{"properties", {{{"name", "_X"}, {"type", "Matrix"}}}}}, "property _X has the unknown type \"Matrix\""},
        {"a.shader", {{"properties", {{{"name", "_C"}, {"type", "Color"}, {"default", 1}}}}},
         "property _C: the default does not fit its type Color"},
        {"a.mat", {{"floats", {{"_A", 1}}}}, "a material needs a \"shader\""},
        {"a.mat", {{"shader", "S"}, {"floats", {{"_A", "one"}}}}, "\"floats\"._A has a value of the wrong kind"},
        {"a.mat", {{"shader", "S"}, {"tint", 1}}, "unknown material value \"tint\""},
        {"a.ppprofile", {{"settings", {{{"intensity", 1}}}}}, "a settings group needs a \"type\""},
        {"a.ppprofile", {{"settings", {{{"type", "Bloom"}}, {{"type", "Bloom"}}}}}, "the effect Bloom is listed twice"},
        {"a.ppprofile", {{"settings", {{{"type", "Bloom"}, {"intensity", "high"}}}}}, "Bloom.intensity must be"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.problem);
        ContentBuilder c;
        c.Runtime("");
        const std::string path = std::string("Assets/GameRes/s/") + k.file;
        c.Json(path, k.doc);
        EXPECT_FALSE(c.Build());
        // The path is joined directly to the problem, so the message must blame this very file and
        // not merely mention it somewhere.
        EXPECT_NE(c.error().find(path + ": " + k.problem), std::string::npos) << c.error();
    }
}

}  // namespace
