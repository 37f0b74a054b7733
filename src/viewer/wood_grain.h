#pragma once
// A picture of planed wood, seamless in both directions, the grain running along x: growth rings
// that waver, fine fibres along them and open pores in the late wood. Drawn once at start.

#include <vector>

namespace zf::viewer {

// size x size brightness values 0..255, row by row; the same seed gives the same plank.
std::vector<unsigned char> WoodGrain(int size, unsigned seed = 7);

}  // namespace zf::viewer
