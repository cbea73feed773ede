// Copyright Quorvane. All rights reserved.
// Reading one keyed value element of a stored document, as a preference or preset file
// holds it, with a growing number of numbered items. The read is one pass over the
// element, so the time per item stays flat as the list grows.
#include <benchmark/benchmark.h>

#include <string>

#include "util/value_serializer.h"

namespace {

std::wstring keyedElement(int items) {
  std::wstring document = L"<mzs:VM_42>\r\n<rdf:Seq>\r\n";
  for (int i = 1; i <= items; ++i) {
    const std::wstring item = L"rdf:_" + std::to_wstring(i);
    document += L"<" + item + L">" + std::to_wstring(i) + L",1</" + item + L">\r\n";
  }
  return document + L"</rdf:Seq>\r\n</mzs:VM_42>\r\n";
}

void BM_ReadKeyedElement(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::wstring document = keyedElement(items);
  CValue definition;
  definition.map.id = 42;
  definition.minimum = 0;
  definition.maximum = 100;
  definition.keepsKeyedValues = 1;
  for (auto _ : state) {
    CValueMap map = definition.map;
    CValueSerializer serializer;
    serializer.SetValueMap(&map);
    serializer.SetDefinition(&definition);
    benchmark::DoNotOptimize(serializer.Read(document));
  }
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadKeyedElement)->RangeMultiplier(8)->Range(64, 32768)->Unit(benchmark::kMicrosecond);

}  // namespace
