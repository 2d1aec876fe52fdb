#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zirvel {

// The engine layers the game uses: the value is the layer number, the member name the
// layer's name in the project's layer table (IngoreRayCast included, spelled as it is).
enum class ZirvelLayer : int32_t {
    Default = 0,
    TransparentFX = 1,
    IngoreRayCast = 2,
    Water = 4,
    UI = 5,
    PostProcessing = 8,
    GlobalProjectorLayer = 9,
    Player = 10,
    Curio = 11,
    WorldUI = 12,
    SceneStudio = 13,
    MovieUI = 14,
    StageUI = 15,
    BackGround_floor = 17,
    BackGround = 18,
    Loading = 19,
    TouchArea = 20,
    BackGround_indoor = 21,
    RTStudio1 = 22,
    RTStudio2 = 23,
    RTStudio3 = 24,
    RTStudio4 = 25,
    XiaoLu = 26,
    JingShen = 27,
    JingShenBg = 28,
    Reflective = 29,
    NavMesh = 31,
};

struct ZirvelLayerMember {
    ZirvelLayer layer;
    std::string_view name;
};

// Every member in value order.
inline constexpr std::array<ZirvelLayerMember, 27> kZirvelLayerMembers = {{
    {ZirvelLayer::Default, "Default"},
    {ZirvelLayer::TransparentFX, "TransparentFX"},
    {ZirvelLayer::IngoreRayCast, "IngoreRayCast"},
    {ZirvelLayer::Water, "Water"},
    {ZirvelLayer::UI, "UI"},
    {ZirvelLayer::PostProcessing, "PostProcessing"},
    {ZirvelLayer::GlobalProjectorLayer, "GlobalProjectorLayer"},
    {ZirvelLayer::Player, "Player"},
    {ZirvelLayer::Curio, "Curio"},
    {ZirvelLayer::WorldUI, "WorldUI"},
    {ZirvelLayer::SceneStudio, "SceneStudio"},
    {ZirvelLayer::MovieUI, "MovieUI"},
    {ZirvelLayer::StageUI, "StageUI"},
    {ZirvelLayer::BackGround_floor, "BackGround_floor"},
    {ZirvelLayer::BackGround, "BackGround"},
    {ZirvelLayer::Loading, "Loading"},
    {ZirvelLayer::TouchArea, "TouchArea"},
    {ZirvelLayer::BackGround_indoor, "BackGround_indoor"},
    {ZirvelLayer::RTStudio1, "RTStudio1"},
    {ZirvelLayer::RTStudio2, "RTStudio2"},
    {ZirvelLayer::RTStudio3, "RTStudio3"},
    {ZirvelLayer::RTStudio4, "RTStudio4"},
    {ZirvelLayer::XiaoLu, "XiaoLu"},
    {ZirvelLayer::JingShen, "JingShen"},
    {ZirvelLayer::JingShenBg, "JingShenBg"},
    {ZirvelLayer::Reflective, "Reflective"},
    {ZirvelLayer::NavMesh, "NavMesh"},
}};

// The member name of a value, or nothing when the value is not a member.
constexpr std::optional<std::string_view> ZirvelLayerName(int32_t value) {
    for (const ZirvelLayerMember& m : kZirvelLayerMembers) {
        if (static_cast<int32_t>(m.layer) == value) return m.name;
    }
    return std::nullopt;
}

// The project's layer table: names every member's layer number as the member (the engine's
// other layers are left unnamed). The host runs it once at start-up, before any scene.
void InstallZirvelLayerNames();

}  // namespace zirvel
