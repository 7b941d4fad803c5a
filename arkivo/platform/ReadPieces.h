// The piece loop of ReadFilePieces, the same on every platform: only the
// read call differs.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "platform/Platform.h"

namespace platform {

enum class PieceRead { kDone, kReadFailed, kSizeChanged, kStopped };

// The buffer ReadInPieces needs for a file of `size` bytes; empty when
// memory runs out.
inline std::unique_ptr<char[]> PieceBuffer(unsigned long long size) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[(size < kReadPiece ? size : kReadPiece) + 1]);
}

// Reads the `size` bytes of an open file into `buffer` (room for
// min(size, kReadPiece) + 1 bytes) and hands them to `take` piece by piece.
// `readSome(to, count)` reads at most `count` bytes: how many, 0 at the end of
// the file, -1 on failure. The last read asks for one byte more than is left,
// so a file that grew shows without another call; one that shrank ends early.
template <typename ReadSome>
PieceRead ReadInPieces(unsigned long long size, char* buffer, ReadSome readSome, const PieceSink& take) {
  unsigned long long done = 0;
  for (;;) {
    const unsigned long long left = size - done;
    const size_t want = left < kReadPiece ? static_cast<size_t>(left) : kReadPiece;
    const bool last = want == left;
    const size_t ask = want + (last ? 1 : 0);
    size_t got = 0;
    do {
      const long long n = readSome(buffer + got, ask - got);
      if (n < 0) return PieceRead::kReadFailed;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    } while (got < want);
    if (got != want) return PieceRead::kSizeChanged;
    if (!take(buffer, got, last)) return PieceRead::kStopped;
    done += got;
    if (last) return PieceRead::kDone;
  }
}

}  // namespace platform
