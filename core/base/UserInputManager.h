#pragma once

namespace zirvel {

// Shares the device gyroscope between its users by counting them, and offers a two-finger
// spread test that hides or shows the UI stage.
class UserInputManager {
public:
    // Made on first use ("UserInputManager initialized" in the debug log); an engine reset
    // forgets it.
    static UserInputManager* Instance();
    static UserInputManager* existing();

    void OpenGyro();
    // Never takes the count below 0, also while the gyroscope is force-stopped.
    void CloseGyro();
    void RefreshGyro();
    void ForceStopGyro();
    void ResumeGyro();
    void UpdateDoubleFinger();
    void UpdateSingleFinger() {}

    bool HasGyro() const { return hasGyro; }
    int refCount() const { return gyroRefCount; }
    bool canOpen() const { return canOpenGyro; }
    float fingerLength() const { return twoFingerLength; }

private:
    int gyroRefCount = 0;
    int gyroUpdateRate = 30;
    bool hasGyro = false;
    bool canOpenGyro = true;
    float twoFingerLength = -1.0f;
    float twoFingerThreshold = 1.5f;
};

}  // namespace zirvel
