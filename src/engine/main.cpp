/*
 * Runs the UCI engine over standard input and output.
 */
#include <iostream>

#include "engine/uci.h"

int main() {
  std::ios::sync_with_stdio(false);
  zf::UciEngine engine(std::cout);
  engine.Run(std::cin);
  return 0;
}
