// The named make and unmake procedures; the work is in make_move.h.
#include "board/make_move.h"

namespace zf {

// Each named procedure instantiates one side of an inline template in make_move.h; the explicit
// instantiations below give other files bodies to link against.
void Position::MakeWhiteMove() { MakeMoveCore<White>(); }
void Position::MakeBlackMove() { MakeMoveCore<Black>(); }
void Position::UnmakeWhiteMove() { UnmakeMoveCore<White>(); }
void Position::UnmakeBlackMove() { UnmakeMoveCore<Black>(); }
// The Full forms add key updates, the castling rook and castling rights around the core pair.
void Position::MakeWhiteMoveFull() { MakeMoveFull<White>(); }
void Position::MakeBlackMoveFull() { MakeMoveFull<Black>(); }
void Position::UnmakeWhiteMoveFull() { UnmakeMoveFull<White>(); }
void Position::UnmakeBlackMoveFull() { UnmakeMoveFull<Black>(); }

template void Position::MakeMoveCore<White>();
template void Position::MakeMoveCore<Black>();
template void Position::UnmakeMoveCore<White>();
template void Position::UnmakeMoveCore<Black>();
template void Position::MakeMoveFull<White>();
template void Position::MakeMoveFull<Black>();
template void Position::UnmakeMoveFull<White>();
template void Position::UnmakeMoveFull<Black>();

}  // namespace zf
