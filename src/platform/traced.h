// Decorators around a backend's services that report every call as a trace event, so the
// scripted driver sees the same events whichever backend runs the game.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services.h"

namespace vm {

using TraceFn = std::function<void(const std::string& kind, nlohmann::json fields)>;

class TracedServices {
 public:
  explicit TracedServices(Services inner);
  ~TracedServices();
  void setTrace(TraceFn fn);
  Services services();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vm
