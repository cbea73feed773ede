// Copyright Quorvane. All rights reserved.
#include "runner/grain/kept_cube.h"

#include <cstring>

namespace filter::hx {
namespace {

using qv::util::CubeLut;

// Equal bytes, so that entries that are not numbers compare as the same entries.
bool sameLut(const CubeLut& a, const CubeLut& b) {
  // Domain bounds and entries are compared as bytes, and the table sizes are matched first so that
  // memcmp never reads past the shorter table.
  return a.kind == b.kind && a.size == b.size &&
         std::memcmp(&a.domainMin, &b.domainMin, sizeof(a.domainMin)) == 0 &&
         std::memcmp(&a.domainMax, &b.domainMax, sizeof(a.domainMax)) == 0 &&
         a.table.size() == b.table.size() &&
         (a.table.empty() ||
          std::memcmp(a.table.data(), b.table.data(), a.table.size() * sizeof(a.table[0])) == 0);
}

}  // namespace

bool KeptCube::holds(const CubeInputs& in) const {
  // An expired device locks to null, which never equals the non-null device asked for.
  if (_state != State::held || !in.device || _device.lock() != in.device) return false;
  if (std::memcmp(&_settings, &in.settings, sizeof(_settings)) != 0 || !(_tables == in.tables)) {
    return false;
  }
  if (_hasInputLut != (in.inputLut != nullptr)) return false;
  return !_hasInputLut || sameLut(_inputLut, *in.inputLut);
}

void KeptCube::queued(const CubeInputs& in) {
  _state = State::queued;
  _settings = in.settings;
  _tables = in.tables;
  _hasInputLut = in.inputLut != nullptr;
  // The entries are copied because the input only points at a LUT that its owner may drop before
  // the next frame asks.
  _inputLut = _hasInputLut ? *in.inputLut : CubeLut{};
  _device = in.device;
}

void KeptCube::confirm() {
  // A forget between queued and confirm stays in force, because only the queued state moves on to
  // held.
  if (_state == State::queued) _state = State::held;
}

void KeptCube::forget() {
  _state = State::none;
  _inputLut = CubeLut{};
  _device.reset();
}

}  // namespace filter::hx
