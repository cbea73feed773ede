// Copyright Quorvane. All rights reserved.
#include "platform/window/presenter.h"

#include <utility>

namespace qv::platform {
namespace {

Presenter*& threadPresenter() {
  thread_local Presenter* presenter = nullptr;
  return presenter;
}

}  // namespace

Presenter* setPresenter(Presenter* presenter) { return std::exchange(threadPresenter(), presenter); }

Presenter* currentPresenter() { return threadPresenter(); }

}  // namespace qv::platform
