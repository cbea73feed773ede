// Copyright Quorvane. All rights reserved.
// Presets: named, grouped sets of stored parameter values with the ".mzs" file they came
// from or go to, and the operations on the application's preset list.
//
// A preset document is RDF/XML in wide text, lines ending in CR LF except the last:
//   <rdf:RDF xmlns:rdf="...">
//   <rdf:Document rdf:about="" xmlns:mzs="<preset namespace>">
//   <mzs:ID>12</mzs:ID>
//   <mzs:Name><![CDATA[Soft]]></mzs:Name>
//   <mzs:Group><![CDATA[Looks]]></mzs:Group>
//   <mzs:Description><![CDATA[...]]></mzs:Description>
//   one value element per stored value (util/value_serializer.h)
//   </rdf:Document></rdf:RDF>
// A preset whose document carries no id (or 0) takes the number that ends its file name
// ("Soft 12.mzs" is 12), else a fresh process-wide value id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/value_list.h"

class CSessionOwner;

class CPreset : public CValueDataList {
 public:
  // Appends the preset's document: the head, every stored value that `mask` lets through
  // (CValueDataList::Save), the end tags. First, when the application names a value
  // whose content is the preset's id and the preset holds that value, the id becomes its
  // value at its current key. True.
  virtual bool save(std::wstring& document, const CValueList& definitions, std::int32_t mask);
  // Appends the value of every definition the document holds (the list is not emptied),
  // then takes the id, name, group and description from the document. False, with the
  // texts and id unchanged, when the document holds none of the values; false after
  // loading when the name is empty.
  virtual bool load(std::wstring_view document, const CValueList& definitions);

  virtual CSessionOwner* getApplication() const;
  virtual void setApplication(CSessionOwner* application);
  // The text getters answer the characters of the member; a null text is set as empty.
  virtual const wchar_t* getName() const;
  virtual void setName(const std::wstring& name);
  virtual void setName(const wchar_t* name);
  virtual const wchar_t* getGroup() const;
  virtual void setGroup(const std::wstring& group);
  virtual void setGroup(const wchar_t* group);
  virtual const wchar_t* getDescription() const;
  virtual void setDescription(const std::wstring& description);
  virtual void setDescription(const wchar_t* description);
  virtual const wchar_t* getFilePath() const;
  virtual void setFilePath(const std::wstring& path);
  virtual void setFilePath(const wchar_t* path);
  virtual bool getFlag() const;
  virtual void setFlag(bool flag);

  // The number that stands right before a ".mzs" extension (compared lower-cased) of the
  // file path; a fresh value id when the extension differs or no digit stands there.
  std::int64_t presetIdFromFileName() const;
  // The application's preset-id value id; 0 without an application.
  std::int64_t applicationPresetIdValueId() const;

 private:
  CSessionOwner* _application = nullptr;
  std::wstring Name;
  std::wstring Group;
  std::wstring Description;
  std::wstring _filePath;
  bool _flag = false;
};

namespace qv::app {

// The namespace that preset documents declare for the prefix "mzs".
inline constexpr std::wstring_view kPresetNamespace = L"http://ns.quorvane.com/kitesuite/preset/";

// The application's presets in their order; removing one destroys it.
using CPresetList = std::vector<CPreset>;

// The first preset with the id, or null.
CPreset* findPreset(CPresetList& presets, std::int64_t presetId);
// Deletes the file of the first preset with the id (file-system errors are ignored) and
// removes the preset. False, changing nothing, when no preset has the id.
bool deletePreset(CPresetList& presets, std::int64_t presetId);
// The same for every preset whose group is exactly `group`; true when any went.
bool deletePresetGroup(CPresetList& presets, std::wstring_view group);

}  // namespace qv::app
