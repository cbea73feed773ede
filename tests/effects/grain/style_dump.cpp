// Copyright Quorvane. All rights reserved.
// Prints the built-in style list as text (effects/grain/style_text.h).
#include <cstdio>

#include "effects/grain/style_text.h"

int main() {
  std::fputs(hx::styleText(hx::styleList()).c_str(), stdout);
  return 0;
}
