#pragma once

#include <string>

namespace zirvel {

// The Windows desktop message box. It cannot be bound on this platform: the call fails with a
// not-supported error and answers 0.
class NativeMessageBox {
public:
    static int MessageBox(void* hWnd, const std::string& text, const std::string& caption, int type);
};

}  // namespace zirvel
