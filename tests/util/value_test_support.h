// Copyright Quorvane. All rights reserved.
// Value definitions for the serializer and list tests.
#pragma once

#include <cstdint>

#include "util/value_map.h"

namespace qv::test {

inline CValue makeDefinition(std::int64_t id, std::int32_t minimum, std::int32_t maximum,
                             bool keepsKeyedValues = false) {
  CValue value;
  value.map.id = id;
  value.minimum = minimum;
  value.maximum = maximum;
  value.keepsKeyedValues = keepsKeyedValues ? 1 : 0;
  return value;
}

}  // namespace qv::test
