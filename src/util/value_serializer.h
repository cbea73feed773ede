// Copyright Quorvane. All rights reserved.
// Writes one value map into an RDF/XML document and reads it back, under the element
// prefix "mzs" (the caller declares its namespace once per document).
//
// A map is written as its keyed form, a numbered rdf:Seq of "key,value" items:
//   <mzs:VM_42>
//   <rdf:Seq>
//   <rdf:_1>-1,80</rdf:_1>
//   <rdf:_2>3,55</rdf:_2>
//   </rdf:Seq>
//   </mzs:VM_42>
// each line ending in CR LF; the id is its low 32 bits as a signed number, keys and
// values are written in full. Reading also accepts a single value, <mzs:V_42>80</mzs:V_42>
// or an element named by the definition's alternative name. Missing or malformed parts of
// a document never fail a read: they leave values as they were, and a number that does
// not parse reads as 0 before it is clamped to the definition's limits.
#pragma once

#include <string>
#include <string_view>

#include "util/value_map.h"

class CValueSerializer {
 public:
  CValueSerializer() = default;
  virtual ~CValueSerializer() = default;

  virtual CValueMap* GetValueMap() const;
  virtual void SetValueMap(CValueMap* map);
  virtual const CValue* GetDefinition() const;
  virtual void SetDefinition(const CValue* definition);
  // Appends the map's element to the document; nothing for an empty map. False only
  // without a map.
  virtual bool Write(std::wstring& document) const;
  // Fills the map from the document. False without a map or a definition, or when the
  // document holds no form of the value.
  virtual bool Read(std::wstring_view document);

 private:
  CValueMap* _map = nullptr;
  const CValue* _definition = nullptr;
};
