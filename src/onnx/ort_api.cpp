// Copyright Quorvane. All rights reserved.
// Binding the calls we use from their slot positions in the function table.
#include "onnx/ort_api.h"

namespace qv::onnx {
namespace {

// Every slot holds a function pointer; converting it back to the call's own type is
// what makes the call well defined.
using Slot = void (*)();

template <class Call>
void take(const OrtApi& table, std::size_t position, Call& call) {
  const Slot* slots = reinterpret_cast<const Slot*>(&table);
  call = reinterpret_cast<Call>(slots[position]);
}

}  // namespace

OrtCalls bindOrtCalls(const OrtApi& table) {
  OrtCalls c{};
  take(table, 2, c.GetErrorMessage);
  take(table, 3, c.CreateEnv);
  take(table, 8, c.CreateSessionFromArray);
  take(table, 9, c.Run);
  take(table, 10, c.CreateSessionOptions);
  take(table, 13, c.SetSessionExecutionMode);
  take(table, 23, c.SetSessionGraphOptimizationLevel);
  take(table, 24, c.SetIntraOpNumThreads);
  take(table, 25, c.SetInterOpNumThreads);
  take(table, 49, c.CreateTensorWithDataAsOrtValue);
  take(table, 50, c.IsTensor);
  take(table, 51, c.GetTensorMutableData);
  take(table, 60, c.GetTensorElementType);
  take(table, 61, c.GetDimensionsCount);
  take(table, 62, c.GetDimensions);
  take(table, 65, c.GetTensorTypeAndShape);
  take(table, 69, c.CreateCpuMemoryInfo);
  take(table, 92, c.ReleaseEnv);
  take(table, 93, c.ReleaseStatus);
  take(table, 94, c.ReleaseMemoryInfo);
  take(table, 95, c.ReleaseSession);
  take(table, 96, c.ReleaseValue);
  take(table, 99, c.ReleaseTensorTypeAndShapeInfo);
  take(table, 100, c.ReleaseSessionOptions);
  return c;
}

}  // namespace qv::onnx
