// Copyright Quorvane. All rights reserved.
// The message suite: messages go to stderr and the trace; questions, which nobody is
// there to answer, are answered no.
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/ofxhost/effect.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/suites.h"

namespace qv::ofxhost {
namespace {

std::string formatted(const char* format, std::va_list args) {
  std::va_list measure;
  va_copy(measure, args);
  const int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

OfxStatus post(void* handle, const char* type, const char* format, std::va_list args) {
  if (type == nullptr || format == nullptr) return kOfxStatErrValue;
  const std::string text = formatted(format, args);
  if (Effect* effect = Effect::fromHandle(handle)) {
    effect->host().message(type, text);
  } else {
    std::cerr << "ofxhost: " << type << ": " << text << '\n';
  }
  return std::string_view(type) == kOfxMessageQuestion ? kOfxStatReplyNo : kOfxStatOK;
}

OfxStatus message(void* handle, const char* type, const char*, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const OfxStatus status = post(handle, type, format, args);
  va_end(args);
  return status;
}

// Nothing stays on screen in a command-line host: a persistent message is posted once.
OfxStatus setPersistentMessage(void* handle, const char* type, const char*, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const OfxStatus status = post(handle, type, format, args);
  va_end(args);
  return status;
}

OfxStatus clearPersistentMessage(void*) { return kOfxStatOK; }

}  // namespace

const OfxMessageSuiteV2& messageSuite() {
  static const OfxMessageSuiteV2 suite = {message, setPersistentMessage, clearPersistentMessage};
  return suite;
}

}  // namespace qv::ofxhost
