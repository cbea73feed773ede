// Copyright Quorvane. All rights reserved.
// What crosses into and out of a grain run: the input the binding fills for each call and
// the result it keeps for the next frame.
//
// The result carries the colour LUT's host tables of the run together with the key they
// were built from, so that the next frame reuses them while its colour parameters stay the
// same. Copies share the tables.
#pragma once

#include <cstdint>
#include <memory>

#include "runner/grain/grain_settings.h"
#include "runner/grain/hx_lut.h"
#include "runner/grain/hx_params.h"
#include "runner/grain/lut_key.h"
#include "util/cube_lut.h"

namespace filter::hx {

struct InputData {
  // The record's first fields as the binding converted them; the run prepares a copy.
  GrainBlock params = blockOf(::hx::GrainRecord{});
  // The loaded LUT files; an input LUT index that the list no longer reaches means none.
  std::weak_ptr<const qv::util::CubeLutList> lutList;
};

struct ResultData {
  GrainBlock params{};         // the block as the run received it
  std::uint8_t paramsSet = 0;  // 1: the run completed its steps
  std::shared_ptr<HXLUT> lut;  // the run's host tables; null in the default result
  HXLUTKey lutKey{};           // what `lut` was built from
  std::uint8_t lutValid = 0;   // 1: `lut` and `lutKey` belong together
};

}  // namespace filter::hx
