#pragma once
// A read-only view of the classes bound in a script state: their names, bases and members, as
// the registrations made them. For documents of the script interface and for checks of it.

#include <string>
#include <vector>

namespace engine::lua {

class State;

struct BoundMemberInfo {
    enum class Kind {
        Constructor,     // Class.New(...)
        Method,          // obj:Name(...)
        Property,        // obj.name, read and/or written
        Static,          // Class.Name(...)
        StaticProperty,  // Class.name, read and/or written
        Constant,        // a number in the class table
    };
    Kind kind = Kind::Method;
    std::string name;
    int overloads = 1;  // functions: the number of argument lists they take
    bool read = false;  // properties
    bool write = false;
    double value = 0;  // constants
};

struct BoundClassInfo {
    std::string name;     // the script name, "Zirvel.Actor"
    std::string cppType;  // the C++ type, "zirvel::Actor"
    std::string base;     // the script name of its base class, "" when it has none
    bool isObject = false;  // an engine object (a weak handle), not a value
    std::vector<BoundMemberInfo> members;  // sorted by kind, then name
};

// Every class bound in `state`, sorted by script name. Members are those the class declares
// itself; inherited ones are found on its bases.
std::vector<BoundClassInfo> DescribeBoundClasses(State& state);

}  // namespace engine::lua
