#pragma once
// Bytes as scripts hold them (the runtime's byte buffer): any bytes, not only text.

#include <string>

namespace zirvel {

struct ScriptBytes {
    std::string data;
};

}  // namespace zirvel
