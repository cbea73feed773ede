// Copyright Quorvane. All rights reserved.
#include "host/aex/table_binding.h"

namespace qv::test::aex {

TableSetup& tableSetup() {
  static TableSetup setup;
  return setup;
}

}  // namespace qv::test::aex
