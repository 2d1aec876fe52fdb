/*
 * Logs an error and returns 0 without reading its arguments, so callers get an answer at once and
 * no window.
 */
#include "core/bridge/NativeMessageBox.h"

#include "engine/base/Debug.h"

namespace zirvel {

int NativeMessageBox::MessageBox(void* /*hWnd*/, const std::string& /*text*/, const std::string& /*caption*/,
                                 int /*type*/) {
    engine::Debug::LogError("MessageBox is not supported: User32.dll cannot be loaded on this platform");
    return 0;
}

}  // namespace zirvel
