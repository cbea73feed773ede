// Copyright Quorvane. All rights reserved.
// Our declarations of the ONNX Runtime C API, API version 21: the entry point's API base
// and the calls of the function table that the skin models use.
//
// The runtime is a shared library loaded at run time (onnx/ort_runtime.h); its only
// exported symbol that we use is OrtGetApiBase, which gives the API base, whose GetApi
// gives the function table for one API version. The table is an array of function
// pointers whose positions are fixed per version and only ever appended to, so each call
// is bound from its documented slot position. Objects are opaque; every call that can fail
// returns a status, null on success, which the caller must release.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::onnx {

struct OrtApi;  // the function table: read only through the slot positions below
struct OrtStatus;
struct OrtEnv;
struct OrtSessionOptions;
struct OrtSession;
struct OrtRunOptions;
struct OrtValue;
struct OrtMemoryInfo;
struct OrtTensorTypeAndShapeInfo;

struct OrtApiBase {
  const OrtApi* (*GetApi)(std::uint32_t version);
  const char* (*GetVersionString)();
};
using OrtGetApiBaseFunction = const OrtApiBase* (*)();
inline constexpr const char* kOrtGetApiBaseName = "OrtGetApiBase";

inline constexpr std::uint32_t kOrtApiVersion = 21;

// The values of the C API's enumerations that we pass.
inline constexpr int kOrtLoggingLevelWarning = 2;
inline constexpr int kOrtSequentialExecution = 0;
inline constexpr int kOrtEnableAllOptimizations = 99;
inline constexpr int kOrtArenaAllocator = 1;
inline constexpr int kOrtMemTypeDefault = 0;
inline constexpr int kOrtTensorElementFloat = 1;

// The calls we use, bound from their slots of one function table.
struct OrtCalls {
  const char* (*GetErrorMessage)(const OrtStatus* status);                                  // 2
  OrtStatus* (*CreateEnv)(int loggingLevel, const char* logId, OrtEnv** out);               // 3
  OrtStatus* (*CreateSessionFromArray)(const OrtEnv* env, const void* modelData,
                                       std::size_t modelDataLength,
                                       const OrtSessionOptions* options, OrtSession** out);  // 8
  OrtStatus* (*Run)(OrtSession* session, const OrtRunOptions* runOptions,
                    const char* const* inputNames, const OrtValue* const* inputs,
                    std::size_t inputCount, const char* const* outputNames,
                    std::size_t outputCount, OrtValue** outputs);                           // 9
  OrtStatus* (*CreateSessionOptions)(OrtSessionOptions** out);                              // 10
  OrtStatus* (*SetSessionExecutionMode)(OrtSessionOptions* options, int mode);              // 13
  OrtStatus* (*SetSessionGraphOptimizationLevel)(OrtSessionOptions* options, int level);    // 23
  OrtStatus* (*SetIntraOpNumThreads)(OrtSessionOptions* options, int threads);              // 24
  OrtStatus* (*SetInterOpNumThreads)(OrtSessionOptions* options, int threads);              // 25
  OrtStatus* (*CreateTensorWithDataAsOrtValue)(const OrtMemoryInfo* info, void* data,
                                               std::size_t dataBytes, const std::int64_t* shape,
                                               std::size_t shapeLength, int elementType,
                                               OrtValue** out);                             // 49
  OrtStatus* (*IsTensor)(const OrtValue* value, int* out);                                  // 50
  OrtStatus* (*GetTensorMutableData)(OrtValue* value, void** out);                          // 51
  OrtStatus* (*GetTensorElementType)(const OrtTensorTypeAndShapeInfo* info, int* out);      // 60
  OrtStatus* (*GetDimensionsCount)(const OrtTensorTypeAndShapeInfo* info, std::size_t* out);  // 61
  OrtStatus* (*GetDimensions)(const OrtTensorTypeAndShapeInfo* info, std::int64_t* values,
                              std::size_t valueCount);                                      // 62
  OrtStatus* (*GetTensorTypeAndShape)(const OrtValue* value,
                                      OrtTensorTypeAndShapeInfo** out);                     // 65
  OrtStatus* (*CreateCpuMemoryInfo)(int allocatorType, int memoryType,
                                    OrtMemoryInfo** out);                                   // 69
  void (*ReleaseEnv)(OrtEnv* env);                                                          // 92
  void (*ReleaseStatus)(OrtStatus* status);                                                 // 93
  void (*ReleaseMemoryInfo)(OrtMemoryInfo* info);                                           // 94
  void (*ReleaseSession)(OrtSession* session);                                              // 95
  void (*ReleaseValue)(OrtValue* value);                                                    // 96
  void (*ReleaseTensorTypeAndShapeInfo)(OrtTensorTypeAndShapeInfo* info);                   // 99
  void (*ReleaseSessionOptions)(OrtSessionOptions* options);                                // 100
};

// The calls at their slots of `table` (a table of API version 21 or later).
OrtCalls bindOrtCalls(const OrtApi& table);

}  // namespace qv::onnx
