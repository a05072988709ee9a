// The error box: the error handler that shows a RuntimeError on a screen, offers its choices and
// waits for one.
#pragma once

#include "runtime/console/screen.h"
#include "runtime/runtime_error.h"

namespace lexomat {

class ErrorBox : public ErrorHandler {
 public:
  explicit ErrorBox(Screen& screen);
  Recovery handle(const RuntimeError& error) override;

 private:
  Screen& screen_;
};

}  // namespace lexomat
