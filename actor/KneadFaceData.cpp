/*
 * Describes the face editor's data to the type registry, numbers the editor's items, and holds a
 * small round-trip check of the face code. RegisterKneadFaceTypes is the entry point: it registers
 * the enums, then the three item records, then the asset and component types, and last the two
 * face controls. The item records share their base fields through the helper templates below.
 * OnSave ties the items to the face value list by giving each one the index where its values
 * start.
 */
#include "actor/KneadFaceData.h"

#include "actor/FaceBoneControl.h"
#include "actor/FaceCode.h"
#include "actor/FacePaintControl.h"
#include "engine/base/Debug.h"
#include "engine/scene/Application.h"

namespace zirvel::KneadFace {

std::string KneadFaceConst::configPath() { return engine::Application::dataPath() + "/GameRes/kneadface/config.txt"; }

namespace {

// The shared fields, as members of the derived record.
template <class R, class M>
M R::*As(M FaceBaseData::*member) {
    // A pointer to a base member becomes a pointer to the same member seen through R. The cast
    // compiles only if R derives from FaceBaseData.
    return static_cast<M R::*>(member);
}

// Lists the shared fields once for the head, sense and paint records. A field added to
// FaceBaseData must be added here too, or none of the three records will have it registered. The
// spelling "properities" matches the member.
template <class R>
void BaseFields(engine::TypeBuilder<R>& b) {
    b.Field("name", As<R>(&FaceBaseData::name))
        .Field("icon", As<R>(&FaceBaseData::icon))
        .Field("v2Type", As<R>(&FaceBaseData::v2Type))
        .Field("dataIndex", As<R>(&FaceBaseData::dataIndex))
        .Field("v2ID", As<R>(&FaceBaseData::v2ID))
        .Field("v2ID2", As<R>(&FaceBaseData::v2ID2))
        .Field("properities", As<R>(&FaceBaseData::properities))
        .Field("values", As<R>(&FaceBaseData::values));
}

}  // namespace

void FaceData::Describe(engine::TypeBuilder<FaceData>& t) {
    t.Field("headData", &FaceData::headData).Field("senseData", &FaceData::senseData).Field("paintData", &FaceData::paintData);
}

// An item with three properties takes 5 values with a Position control and 3 with None. The size
// comes from `properities`; the length of `values` plays no part.
int32_t FaceData::CulSize(const FaceBaseData& item) {
    return static_cast<int32_t>(item.properities.size()) + (item.v2Type != FaceV2Type::None ? 2 : 0);
}

// One offset runs through all three lists. If the first head item takes 4 values and the second 3,
// they get indexes 0 and 4, and the next item starts at 7. Adding, removing or reordering an item
// therefore shifts the index of those after it, and any dataIndex set by hand is overwritten.
void FaceData::OnSave() {
    int32_t offset = 0;
    // The parameter is generic because the three lists hold different record types.
    auto number = [&](auto& items) {
        for (auto& item : items) {
            item.dataIndex = offset;
            offset += CulSize(item);
        }
    };
    number(headData);
    number(senseData);
    number(paintData);
}

void TestKneadFace::Start() {
    const std::optional<std::vector<float>> values = DecodeFaceData(kCode);
    // If decoding fails there is nothing to encode, and the line logged below is empty.
    const std::optional<std::string> again = values ? EncodeFaceData(std::span<const float>(*values)) : std::nullopt;
    engine::Debug::LogError(again.value_or(std::string()));
}

void RegisterKneadFaceTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // FaceData stands for the whole set, so a second call returns here. Registering FaceData
    // elsewhere beforehand would make this call skip everything below it, the two controls
    // included.
    if (r.Of<FaceData>()) return;
    // The registry knows enumerators by the text given here, so a new one needs its own entry in
    // these lists.
    r.Enum<FaceType>("FaceType", {{"HEAD", FaceType::HEAD}, {"SENSE", FaceType::SENSE}, {"PAINT", FaceType::PAINT}});
    r.Enum<FaceV2Type>("FaceV2Type", {{"Position", FaceV2Type::Position},
                                      {"WidthThin", FaceV2Type::WidthThin},
                                      {"Expand", FaceV2Type::Expand},
                                      {"None", FaceV2Type::None}});
    using V = FaceValueType;
    r.Enum<V>("FaceValueType", {{"BigSmall", V::BigSmall}, {"UpDown", V::UpDown},     {"LeftRight", V::LeftRight},
                                {"ForwBack", V::ForwBack}, {"Scale", V::Scale},       {"Rotate", V::Rotate},
                                {"Color", V::Color},       {"Hue", V::Hue},           {"Length", V::Length},
                                {"Shape", V::Shape},       {"Height", V::Height},     {"Saturation", V::Saturation},
                                {"Shading", V::Shading},   {"Reflect", V::Reflect},   {"None", V::None}});
    r.Enum<SenseSubType>("SenseSubType", {{"BROW", SenseSubType::BROW}, {"EYE", SenseSubType::EYE},
                                          {"NOSE", SenseSubType::NOSE}, {"MOUTH", SenseSubType::MOUTH},
                                          {"EAR", SenseSubType::EAR},   {"MAX", SenseSubType::MAX}});
    r.Enum<PaintSubType>("PaintSubType", {{"BROW", PaintSubType::BROW}, {"EYE", PaintSubType::EYE},
                                          {"Pupil", PaintSubType::Pupil}, {"MOUTH", PaintSubType::MOUTH},
                                          {"FACE", PaintSubType::FACE}, {"MAX", PaintSubType::MAX}});
    {
        // Each record gets its own block so that the builder name can be reused. The shared fields
        // go in first, then the record's own.
        auto b = r.Record<HeadData>("HeadData");
        BaseFields(b);
        b.Field("faceType", &HeadData::faceType);
    }
    {
        auto b = r.Record<SenseData>("SenseData");
        BaseFields(b);
        b.Field("faceType", &SenseData::faceType).Field("type", &SenseData::type);
    }
    {
        auto b = r.Record<PaintData>("PaintData");
        BaseFields(b);
        b.Field("faceType", &PaintData::faceType)
            .Field("offset", &PaintData::offset)
            .Field("type", &PaintData::type)
            .Field("texture", &PaintData::texture);
    }
    // FaceData follows the three records because its lists are made of them.
    r.Register<FaceData>();
    r.Register<BindingSocketConfig>();
    r.Register<TestKneadFace>();
    RegisterFacePaintControl();
    RegisterFaceBoneControl();
}

}  // namespace zirvel::KneadFace
