// Copyright Quorvane. All rights reserved.
// The holder of one parameter record. Each effect derives its own holder, whose destructor
// frees the record; the adapters own a holder for the length of one host call and never
// look inside the record.
#pragma once

namespace pluginroot {

class InternalData {
 public:
  virtual ~InternalData() = default;

  // The effect's plain parameter record.
  void* record = nullptr;
};

}  // namespace pluginroot
