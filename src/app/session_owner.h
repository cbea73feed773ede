// Copyright Quorvane. All rights reserved.
// What the working session, its undo history and the presets ask of the application that
// owns them. The application object implements it; keeping the session layer on this
// small interface lets it be built and tested without the whole application.
#pragma once

#include <cstdint>

class CSession;
class CPreset;

class CSessionOwner {
 public:
  // The session whose parameter definitions history navigation restores.
  virtual CSession* getSession() = 0;
  // The first preset of the application's list with the id; null when there is none.
  virtual CPreset* findPreset(std::int64_t presetId) = 0;
  // The id of the value whose content becomes a preset's id when the preset is saved.
  virtual std::int64_t getPresetIdValueId() = 0;
  // Hands the preset to the attached filter; false when no filter is attached.
  virtual bool handPresetToFilter(CPreset& preset) = 0;

 protected:
  ~CSessionOwner() = default;
};
