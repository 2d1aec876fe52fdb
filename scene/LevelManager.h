#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "render/LightingRecord.h"
#include "scene/MapLoader2.h"

namespace zirvel {

class ResourceManager;

enum class LevelState { Loading = 0, Loaded = 1, Unloading = 2 };

// One requested level.
struct Level {
    LevelState state = LevelState::Loading;
    std::string name;
    std::string mainScenePath;
    std::function<void()> loadCallback;
    bool isSpaceScene = false;
    // The scene's bundle is being loaded: its resource record must stay while it is.
    bool waitingForBundle = false;
};

// Switches levels and keeps the lighting stack.
class LevelManager : public engine::Behaviour {
public:
    enum class BuildType { Default = 0 };

    static constexpr const char* levelDirName = "Assets/Game/Scenes";
    static std::string GetLevelDirName() { return levelDirName; }

    // Starts a switch to the level `name`; false when refused or chained onto the level
    // already loading (see the class's notes in the source).
    bool LoadLevel(const std::string& name, const std::string& path = {}, std::function<void()> callback = {});
    bool IsLoadingLevel() const;
    bool IsCurrentLevelLoaded() const;
    const Level* CurrentLevel() const { return currentLevel.get(); }
    // The map registered by the current level's scene; a space scene's part maps come with the
    // scene content.
    MapLoader2* CurrentMap() const;
    void SetCurrentMap(MapLoader2* map);

    static bool IsForGameScene(const std::string& levelName);
    static void AddPartMapScene(const std::string& sceneName);
    static void ResetPartMapScene();

    static void StripCode(BuildType buildType, bool isDevelopmentBuild);

    static void PushLightingRecord(LightingRecordData* record);
    static void PopLightingRecord(LightingRecordData* record);
    static LightingRecordData* activeLightingRecord;
    static std::vector<LightingRecordData*> modifiedLightings;
    // Applies the lighting in force to the engine's render settings: the active record, or the
    // level's own lighting, saved when the first record went on an empty stack. Counts the
    // applications.
    static void UpdateRenderSettings();
    static int renderSettingsApplied;
    static LightingRecordData levelLighting;
    static bool levelLightingSaved;

    std::shared_ptr<Level> currentLevel;
    engine::Ref<MapLoader2> m_currentMap;

    void OnDestroy() override;

private:
    engine::Routine CheckLoading(std::shared_ptr<Level> level);
    static ResourceManager* Resources();
    // The level's bundle load lost its resource record (a reset released everything): the
    // load can never complete.
    bool LoadAbandoned(const Level& level) const;
    // Ends a load as failed, without its callback; the next request starts afresh.
    void FailLoad(const std::shared_ptr<Level>& level, const std::string& why);
    static std::set<std::string>& PartMapNames();
};

}  // namespace zirvel
