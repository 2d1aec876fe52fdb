#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zirvel {

enum class ActorGender : int32_t { None = 0, Female = 1, Male = 2, NpcFemale = 3, NpcMale = 4, Monster = 5 };
enum class AppearancePartType : int32_t { None = 0, Head = 1, Body = 2, Hair = 4 };
// Level of detail; a larger value is coarser.
enum class AppearanceLevel : int32_t { High = 0, Low = 1, Low2 = 2 };
enum class AppearanceShowState : int32_t { Normal = 0, OnlyCloth = 1, OnlyHair = 2 };
enum class ShowActorItemType : int32_t { None = 0, BgEffect = 1 };

// Lower-case value names, as file names use them; null for a value the enumeration lacks.
const char* GenderName(int32_t gender);
const char* PartTypeName(int32_t partType);

// What an actor looks like: skeleton, parts, attachments, effects, idle clip and face code.
struct AppearanceData {
    int32_t id = 0;
    int32_t gender = 0;
    int32_t hair = 0;
    int32_t head = 0;
    int32_t body = 0;
    int32_t attach1 = 0;
    int32_t attach2 = 0;
    int32_t attach_effect = 0;
    int32_t skeleton = 0;
    int32_t footprint = 0;
    std::optional<std::string> idle;
    std::optional<std::string> faceCode;

    void Copy(const AppearanceData* source);
    bool IsSame(const AppearanceData* source) const;
    void ClearDataBeforeReturnPool() {
        attach1 = 0;
        attach2 = 0;
    }
    std::string ToString() const;
};

// One row of "db/appearance.json".
struct RoleAppearanceData {
    int32_t id = 0;
    int32_t role = 0;
    int32_t gender = 0;
    int32_t body = 0;
    int32_t hair = 0;
    int32_t attach1 = 0;
    int32_t appendix = 0;
    int32_t head = 0;
    int32_t attach2 = 0;
    int32_t attach_effect = 0;
    int32_t skeleton = 0;
    std::optional<std::string> idle;

    void Copy(const RoleAppearanceData& data) { *this = data; }
    std::unique_ptr<AppearanceData> Export() const;
};

struct RoleAppearanceTable {
    std::vector<RoleAppearanceData> appearance;
    // The first row in file order with that id.
    const RoleAppearanceData* GetAppearanceById(int32_t id) const;
};

struct NpcBasicData {
    int32_t npcid = 0;
    std::optional<std::string> name;
    int32_t model = 0;
    int32_t picture = 0;
    std::optional<std::string> unlock_condition, age, birthday, identity, personality, hobby, hate, action;

    void Copy(const NpcBasicData& data) { *this = data; }
};

struct NpcBasicTable {
    std::vector<NpcBasicData> npc_basic;
    const NpcBasicData* GetNpcBasicDataById(int32_t id) const;
};

struct FashionData {
    int32_t id = 0;
    std::optional<std::string> name;
    int32_t part = 0, star = 0, icon = 0, model = 0, unlock = 0, para = 0, money = 0;
    std::optional<std::string> text, des;
    int32_t prop = 0;
    std::optional<std::string> style;
    int32_t type = 0, score = 0, limit = 0, iconopen = 0, localtion = 0, pet_type = 0, pet_data = 0;
    std::string partName;

    // Only id, name and model, and the part name from `data.part`.
    void Copy(const FashionData& data);
};

struct FashionDataTable {
    std::vector<FashionData> fashionData;
    const FashionData* GetFashionDataById(int32_t id) const;
};

// Tables from their JSON text. A row with a missing or wrongly typed field is skipped with a
// warning that names the table's key, the row's index and the field; text that is not a JSON
// object with the key's array gives nothing (logged).
std::optional<RoleAppearanceTable> ReadRoleAppearanceTable(std::string_view json);
std::optional<NpcBasicTable> ReadNpcBasicTable(std::string_view json);
std::optional<FashionDataTable> ReadFashionDataTable(std::string_view json);

}  // namespace zirvel
