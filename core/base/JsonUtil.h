#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// Makes a plain record readable and writable by JsonUtil: its listed fields, in this order, by
// their names; fields missing from the text keep the record's defaults. Place it after the
// record, in the record's namespace:
//   struct Item { int id = 0; std::string name; };
//   ZIRVEL_JSON_RECORD(Item, id, name)
#define ZIRVEL_JSON_RECORD(Type, ...)                                                             \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                  \
    }                                                                                             \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        Type nlohmann_json_default_obj;                                                           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))   \
    }

namespace zirvel {

// The wrapper that lets a list travel as a record: {"data": [...]}.
template <class T>
struct Pack {
    T data;
};

template <class T>
void to_json(nlohmann::ordered_json& j, const Pack<T>& p) {
    j = nlohmann::ordered_json::object();
    j["data"] = p.data;
}

template <class T>
void from_json(const nlohmann::ordered_json& j, Pack<T>& p) {
    j.at("data").get_to(p.data);
}

namespace detail {
template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::vector<T, A>> : std::true_type {};

void JsonReadFailed(const char* what);
}  // namespace detail

// JSON text of plain records (ZIRVEL_JSON_RECORD) and of lists of them; a list is written as
// the bare array.
class JsonUtil {
public:
    using Json = nlohmann::ordered_json;

    template <class T>
    static std::string ToJson(const T& value) {
        if constexpr (detail::IsList<T>::value) {
            // {"data":[...]} less its first 8 characters and its closing brace.
            std::string text = Dump(Json(Pack<T>{value}));
            return text.substr(8, text.size() - 9);
        } else {
            return Dump(Json(value));
        }
    }
    // Nothing is "null".
    static std::string ToJson(std::nullptr_t) { return "null"; }
    template <class T>
    static std::string ToJson(const std::optional<T>& value) {
        return value ? ToJson(*value) : std::string("null");
    }
    template <class T>
    static std::string ToJson(T* value) {
        return value ? ToJson(*value) : std::string("null");
    }
    template <class T>
    static std::string ToJson(const std::shared_ptr<T>& value) {
        return ToJson(value.get());
    }

    // "null" gives nothing; so does text that is not JSON of a T (logged).
    template <class T>
    static std::optional<T> FromJson(std::string_view json) {
        if (json == "null") return std::nullopt;
        try {
            if constexpr (detail::IsList<T>::value) {
                std::string wrapped = "{\"data\":";
                wrapped += json;
                wrapped += "}";
                return Json::parse(wrapped).template get<Pack<T>>().data;
            } else {
                return Json::parse(json).template get<T>();
            }
        } catch (const std::exception& e) {
            detail::JsonReadFailed(e.what());
            return std::nullopt;
        }
    }

private:
    static std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
};

}  // namespace zirvel
