// Copyright Quorvane. All rights reserved.
// How well two orientation codes agree, and the vote over codes that every voting kernel
// runs, on the CPU and the GPU.
//
// Codes 1 .. 8 are eight directions of a line in order round a half turn, so they close
// into a ring: 8 lies next to 1, and codes four steps apart are perpendicular. Code 0
// means no direction. A voter with code c supports candidate k by (8 - ring distance)^2:
// 64 for the same code, 49, 36 and 25 one, two and three steps away, 16 for the
// perpendicular line, nothing from a voter without a direction. A vote takes the candidate
// with the highest summed support; a tie goes to the code the voting kernel favours, if
// any, and otherwise to the lower code.
//
// The maps hold codes 0 .. 8. A stray byte above 8 (in a row's padding, say) counts as
// the code of 1 .. 8 it equals modulo 8, so its support stays within 16 .. 64.
//
// The vote runs on packed sums. A table gives, for every byte a voter can hold, its
// support of all eight candidates in 16-bit fields, four candidates to a 64-bit word, so
// counting a voter costs two additions. Each field holds the support times 16: the four
// low bits are left for a rank that orders the candidates of a tie, which makes every
// field of a sum distinct and the largest field the winner. Nine voters sum to at most
// 9 x 64 x 16 + 15 < 2^15, so the top bit of every field stays free for the branch-free
// maximum over fields.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/map_pixel.h"

namespace mz::kernels {

using parallelsdk::kernels::kRingDirections;

// Steps between two codes on the ring, 0 .. 4: min(|k - c|, 8 - |k - c|), formed as k - c
// modulo 8 counted the shorter way round, which needs no branch on the codes.
QV_HD constexpr std::int32_t ringDistance(std::int32_t k, std::int32_t c) {
  const std::int32_t steps = (k - c) & (kRingDirections - 1);
  return steps > kRingDirections / 2 ? kRingDirections - steps : steps;
}

// The support a voter with `code` gives `candidate`; 0 for a voter without a direction.
QV_HD constexpr std::int32_t voteScore(std::int32_t candidate, std::int32_t code) {
  const std::int32_t closeness = kRingDirections - ringDistance(candidate, code);
  return code == 0 ? 0 : closeness * closeness;
}

// --- The packed vote ----------------------------------------------------------------------

// One value per candidate: candidates 1 .. 4 in the 16-bit fields of `low`, 5 .. 8 in
// those of `high`, lowest field first.
struct CandidateFields {
  std::uint64_t low;
  std::uint64_t high;
};

inline constexpr int kFieldBits = 16;
inline constexpr int kRankBits = 4;
inline constexpr int kMaxVoters = 9;
inline constexpr std::uint64_t kFieldTops = 0x8000800080008000u;
static_assert((kMaxVoters * 64 << kRankBits) + (1 << kRankBits) - 1 < 1 << (kFieldBits - 1),
              "a sum of support and rank must leave each field's top bit clear");

constexpr void setField(CandidateFields& f, std::int32_t candidate, std::uint64_t value) {
  const std::int32_t slot = candidate - 1;
  std::uint64_t& word = slot < 4 ? f.low : f.high;
  word |= value << (kFieldBits * (slot % 4));
}

struct CodeSupportTable {
  CandidateFields byCode[256];
};

constexpr CodeSupportTable codeSupportTable() {
  CodeSupportTable t{};
  for (std::int32_t code = 0; code < 256; ++code) {
    for (std::int32_t k = 1; k <= kRingDirections; ++k) {
      setField(t.byCode[code], k, static_cast<std::uint64_t>(voteScore(k, code)) << kRankBits);
    }
  }
  return t;
}

// Ranks 0 .. 7 put the lower code first; the favoured code (1 .. 8, entry 0 favouring
// none) ranks above all of them.
struct TieRankTable {
  CandidateFields byFavoured[kRingDirections + 1];
};

constexpr TieRankTable tieRankTable() {
  TieRankTable t{};
  for (std::int32_t favoured = 0; favoured <= kRingDirections; ++favoured) {
    for (std::int32_t k = 1; k <= kRingDirections; ++k) {
      const std::int32_t rank = kRingDirections - k + (k == favoured ? kRingDirections : 0);
      setField(t.byFavoured[favoured], k, static_cast<std::uint64_t>(rank));
    }
  }
  return t;
}

// The tables live in the functions that read them: nvcc gives a function's static
// constant table device storage, which it cannot give a namespace-scope one.
QV_HD CandidateFields codeSupport(std::uint8_t code) {
  static constexpr CodeSupportTable kTable = codeSupportTable();
  return kTable.byCode[code];
}

// A code above 8 favours none.
QV_HD CandidateFields tieRanks(std::int32_t favoured) {
  static constexpr TieRankTable kTable = tieRankTable();
  return kTable.byFavoured[favoured >= 0 && favoured <= kRingDirections ? favoured : 0];
}

// Field by field; the caller keeps the sums within a field (at most kMaxVoters voters).
QV_HD CandidateFields sumFields(const CandidateFields& a, const CandidateFields& b) {
  return CandidateFields{a.low + b.low, a.high + b.high};
}

// The summed support of each candidate from `N` voters.
template <int N>
QV_HD CandidateFields summedSupport(const std::uint8_t (&codes)[N]) {
  static_assert(N <= kMaxVoters, "more voters than a field holds");
  CandidateFields sum{0, 0};
  for (int i = 0; i < N; ++i) sum = sumFields(sum, codeSupport(codes[i]));
  return sum;
}

// The larger of each pair of fields, for fields below 2^15: (a | top) - b keeps a field's
// top bit exactly where a >= b, and borrows nothing from the next field.
QV_HD std::uint64_t fieldMax(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aWins = ((((a | kFieldTops) - b) & kFieldTops) >> (kFieldBits - 1));
  const std::uint64_t mask = aWins * 0xFFFFu;
  return b ^ ((a ^ b) & mask);
}

// The winner of summed support: the highest sum, a tie going to `favoured` and then to the
// lower code; 0 when every sum is 0 (no voter has a direction).
QV_HD std::uint8_t voteWinner(const CandidateFields& support, std::int32_t favoured) {
  const CandidateFields ranks = tieRanks(favoured);
  std::uint64_t best = fieldMax(support.low + ranks.low, support.high + ranks.high);
  best = fieldMax(best, best >> (2 * kFieldBits));
  best = fieldMax(best, best >> kFieldBits);
  const std::uint32_t field = static_cast<std::uint32_t>(best & 0xFFFFu);
  if ((field >> kRankBits) == 0) return 0;
  return static_cast<std::uint8_t>(kRingDirections - (field & (kRingDirections - 1)));
}

// --- The vote in plain arithmetic ---------------------------------------------------------
// The same winner as voteWinner, candidate by candidate: the largest over k of
// rankedSupport(k, summed voteScore(k, code), favoured) names it. No table and no branch,
// so that CPU loops over many pixels vectorise it.

// Candidate k's field of the packed vote: its support x 16 plus its rank in a tie, as
// tieRanks ranks it (a favoured code outside 1 .. 8 favours none).
QV_HD constexpr std::int32_t rankedSupport(std::int32_t k, std::int32_t support,
                                           std::int32_t favoured) {
  return (support << kRankBits) + kRingDirections - k + (k == favoured ? kRingDirections : 0);
}

// The winner named by the largest field: 0 when its support is 0.
QV_HD constexpr std::uint8_t rankedWinner(std::int32_t best) {
  const std::int32_t code = kRingDirections - (best & (kRingDirections - 1));
  return static_cast<std::uint8_t>((best >> kRankBits) == 0 ? 0 : code);
}

// voteWinner(summedSupport(codes), favoured) in plain arithmetic.
template <int N>
QV_HD std::uint8_t plainVote(const std::uint8_t (&codes)[N], std::int32_t favoured) {
  std::int32_t best = 0;
  for (std::int32_t k = 1; k <= kRingDirections; ++k) {
    std::int32_t support = 0;
    for (int i = 0; i < N; ++i) support += voteScore(k, codes[i]);
    const std::int32_t field = rankedSupport(k, support, favoured);
    best = field > best ? field : best;
  }
  return rankedWinner(best);
}

}  // namespace mz::kernels
