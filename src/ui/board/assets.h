#pragma once
// The pictures the program carries, embedded as Qt resources by the zf_assets library (drawn at
// build time by tools/artwork). Everything not drawn in a picture is the key grey, which the board
// surface leaves out; no piece or marker pixel comes near it.

#include <array>

namespace zf::assets {

constexpr int KeyGrey = 128;  // red, green and blue of the transparent colour

constexpr int BoardSize = 520;   // both board pictures are square
constexpr int BoardBorder = 20;  // pale yellow RGB 255,255,120 with the file letters and rank digits
constexpr int SquareSize = 60;   // squares at pixels 20..499
constexpr int PieceWidth = 48, PieceHeight = 45;
constexpr int DotMarkerWidth = 58, DotMarkerHeight = 57;
constexpr int FrameMarkerWidth = 57, FrameMarkerHeight = 57;

// White at the bottom (a1 lower left, dark) and black at the bottom.
constexpr const char* BoardNormal = ":/assets/board.png";
constexpr const char* BoardFlipped = ":/assets/board_flipped.png";

// Sprites 1..12 of the board.
constexpr std::array<const char*, 12> BoardPieces = {
    ":/assets/piece_wp.png", ":/assets/piece_wr.png", ":/assets/piece_wn.png",
    ":/assets/piece_wb.png", ":/assets/piece_wq.png", ":/assets/piece_wk.png",
    ":/assets/piece_bp.png", ":/assets/piece_br.png", ":/assets/piece_bn.png",
    ":/assets/piece_bb.png", ":/assets/piece_bq.png", ":/assets/piece_bk.png",
};

// Sprites 13 (red dot) and 14 (blue frame).
constexpr const char* MarkerDot = ":/assets/marker_dot.png";
constexpr const char* MarkerFrame = ":/assets/marker_frame.png";

// Images 0..11 of the position set-up window's buttons.
constexpr std::array<const char*, 12> ButtonPieces = {
    ":/assets/button_wq.png", ":/assets/button_wk.png", ":/assets/button_wr.png",
    ":/assets/button_wb.png", ":/assets/button_wn.png", ":/assets/button_wp.png",
    ":/assets/button_bk.png", ":/assets/button_bq.png", ":/assets/button_br.png",
    ":/assets/button_bb.png", ":/assets/button_bn.png", ":/assets/button_bp.png",
};

}  // namespace zf::assets
