#pragma once

#include <vector>

#include "engine/assets/ScriptableObject.h"

namespace zirvel {

// Base of configuration data assets that hold a list of entries; the entries come from the
// asset's data. A concrete list names itself with ZIRVEL_TYPE(List, engine::ScriptableObject)
// (the template has no registered name of its own) and calls DescribeList from its Describe:
//
//   class WeaponList : public ConfigListBase<WeaponEntry> {
//       ZIRVEL_TYPE(WeaponList, engine::ScriptableObject)
//   public:
//       static void Describe(engine::TypeBuilder<WeaponList>& t) { DescribeList(t); }
//   };
template <class T>
class ConfigListBase : public engine::ScriptableObject {
public:
    std::vector<T> configList;

protected:
    template <class D>
    static void DescribeList(engine::TypeBuilder<D>& t) {
        static_assert(std::is_base_of_v<ConfigListBase<T>, D>);
        t.Field("configList", static_cast<std::vector<T> D::*>(&ConfigListBase<T>::configList));
    }
};

}  // namespace zirvel
