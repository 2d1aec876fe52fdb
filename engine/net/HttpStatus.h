#pragma once

#include <string>
#include <string_view>

namespace engine::net {

// Standard texts of HTTP status codes.
class HttpStatus {
public:
    // The reason phrase of the status line: 404 gives "Not Found"; "" for an unknown code.
    static std::string_view ReasonPhrase(int code);
    // The status in its name form, as status enumerations spell it: 404 gives "NotFound";
    // an unknown code gives its number.
    static std::string Name(int code);
};

}  // namespace engine::net
