// Copyright Quorvane. All rights reserved.
// The orientation votes against the vote written out plainly: the support of every byte a
// voter can hold, summed per candidate, and the winner picked in ascending order with the
// voting kernel's tie rule. The spaces the kernels see are small enough to walk: every
// tuple of codes 0 .. 8 for the temporal votes (and every byte in each place of three),
// every centre byte with every collection of eight neighbour codes for the correction,
// and a seeded sample of arbitrary bytes beside them.
#include "kernels/noise/orientation_vote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "kernels/noise/combine_maps_pixels.h"
#include "kernels/noise/edge_pixels.h"

namespace mz::kernels {
namespace {

TEST(OrientationVote, RingDistanceAndScore) {
  struct Case {
    int candidate;
    int code;
    int distance;
    int score;
  };
  const Case cases[] = {
      {3, 3, 0, 64}, {1, 2, 1, 49}, {2, 1, 1, 49}, {1, 8, 1, 49}, {8, 1, 1, 49},
      {1, 7, 2, 36}, {2, 5, 3, 25}, {1, 5, 4, 16}, {8, 4, 4, 16}, {3, 8, 3, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ringDistance(c.candidate, c.code), c.distance) << c.candidate << "," << c.code;
    EXPECT_EQ(voteScore(c.candidate, c.code), c.score) << c.candidate << "," << c.code;
  }
}

TEST(OrientationVote, AVoterWithoutDirectionGivesNothing) {
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(voteScore(k, 0), 0) << k;
}

// --- The plain vote -------------------------------------------------------------------------

// (8 - min(|a - b|, 8 - |a - b|))^2 between candidate a and the voter's direction, 0 for a
// voter without one; a byte above 8 votes as the code of 1 .. 8 it equals modulo 8.
struct PlainSupport {
  int byByte[256][9];

  PlainSupport() {
    for (int byte = 0; byte < 256; ++byte) {
      const int direction = byte == 0 ? 0 : (byte - 1) % 8 + 1;
      for (int candidate = 1; candidate <= 8; ++candidate) {
        const int d = std::abs(candidate - direction);
        const int closeness = 8 - std::min(d, 8 - d);
        byByte[byte][candidate] = direction == 0 ? 0 : closeness * closeness;
      }
    }
  }
};

const PlainSupport& plainSupport() {
  static const PlainSupport support;
  return support;
}

int plainScore(const std::uint8_t* codes, int count, int candidate) {
  int score = 0;
  for (int i = 0; i < count; ++i) score += plainSupport().byByte[codes[i]][candidate];
  return score;
}

// The incumbent starts as `incumbent` with score `best`; candidates 1 .. 8 in turn
// replace it only with a strictly higher score.
int plainWinner(const std::uint8_t* codes, int count, int incumbent, int best) {
  for (int candidate = 1; candidate <= 8; ++candidate) {
    const int score = plainScore(codes, count, candidate);
    if (score > best) {
      best = score;
      incumbent = candidate;
    }
  }
  return incumbent;
}

// Temporal: no incumbent, so 0 survives only when every score is 0.
int plainTemporalVote(const std::uint8_t* codes, int count) {
  return plainWinner(codes, count, 0, 0);
}

// Correction: 0 stays 0; otherwise the centre is the incumbent, with its own score, or
// with score 0 when it is above 8.
int plainMajority(const std::uint8_t (&block)[9]) {
  const int k = block[4];
  if (k == 0) return 0;
  return k <= 8 ? plainWinner(block, 9, k, plainScore(block, 9, k)) : plainWinner(block, 9, 0, 0);
}

int correctionVote(const std::uint8_t (&block)[9]) {
  return majorityCode(summedSupport(block), block[4]);
}

// The next tuple of bytes 0 .. values - 1 in counting order; false after the last.
bool nextTuple(std::uint8_t* v, int count, int values) {
  for (int i = count - 1; i >= 0; --i) {
    if (v[i] + 1 < values) {
      ++v[i];
      return true;
    }
    v[i] = 0;
  }
  return false;
}

// The next non-decreasing tuple of bytes 0 .. values - 1, each collection of values once;
// false after the last.
bool nextCollection(std::uint8_t* v, int count, int values) {
  for (int i = count - 1; i >= 0; --i) {
    if (v[i] + 1 < values) {
      ++v[i];
      std::fill(v + i + 1, v + count, v[i]);
      return true;
    }
  }
  return false;
}

// True when the two votes agree; otherwise a failure naming the codes (the walks stop at
// the first).
bool votesAgree(const std::uint8_t* codes, int count, int got, int want) {
  if (got == want) return true;
  std::string listed;
  for (int i = 0; i < count; ++i) listed += " " + std::to_string(codes[i]);
  ADD_FAILURE() << "codes" << listed << ": vote " << got << ", plain vote " << want;
  return false;
}

// --- Temporal votes -----------------------------------------------------------------------

template <int N>
void expectTemporalVoteOverEveryTuple(int values) {
  std::uint8_t codes[N] = {};
  do {
    if (!votesAgree(codes, N, voteOf<N>(codes), plainTemporalVote(codes, N))) return;
  } while (nextTuple(codes, N, values));
}

TEST(OrientationVote, TemporalVoteOfEveryTupleOfCodes) {
  expectTemporalVoteOverEveryTuple<3>(9);
  expectTemporalVoteOverEveryTuple<5>(9);
  expectTemporalVoteOverEveryTuple<7>(9);
}

// Every byte, stray ones included, in each place of every tuple of three codes.
TEST(OrientationVote, TemporalVoteWithEveryByteInEveryPlace) {
  std::uint8_t codes[3] = {};
  do {
    for (int place = 0; place < 3; ++place) {
      std::uint8_t v[3] = {codes[0], codes[1], codes[2]};
      for (int byte = 0; byte < 256; ++byte) {
        v[place] = static_cast<std::uint8_t>(byte);
        if (!votesAgree(v, 3, voteOf<3>(v), plainTemporalVote(v, 3))) return;
      }
    }
  } while (nextTuple(codes, 3, 9));
}

// Bytes that are codes 0 .. 8 half the time, so ties and stray bytes meet.
std::uint8_t seededByte(std::mt19937& rng) {
  return static_cast<std::uint8_t>(rng() % 2 == 0 ? rng() % 9 : rng() % 256);
}

template <int N>
void expectTemporalVoteOverSeededTuples(std::uint32_t seed, int samples) {
  std::mt19937 rng(seed);
  for (int s = 0; s < samples; ++s) {
    std::uint8_t codes[N];
    for (std::uint8_t& c : codes) c = seededByte(rng);
    if (!votesAgree(codes, N, voteOf<N>(codes), plainTemporalVote(codes, N))) return;
  }
}

TEST(OrientationVote, TemporalVoteOfSeededBytes) {
  expectTemporalVoteOverSeededTuples<5>(51, 1 << 18);
  expectTemporalVoteOverSeededTuples<7>(71, 1 << 18);
}

// --- Correction ---------------------------------------------------------------------------

// The support a block gives is a sum, so the order of the eight neighbours cannot change
// the vote: every collection of neighbour codes 0 .. 8 (each in a seeded order) around
// every centre byte covers every block of codes.
TEST(OrientationVote, CorrectionOfEveryCentreAndNeighbourCodes) {
  std::mt19937 rng(9);
  std::uint8_t collection[8] = {};
  int collections = 0;
  do {
    ++collections;
    std::uint8_t ring[8];
    std::copy(std::begin(collection), std::end(collection), ring);
    std::shuffle(std::begin(ring), std::end(ring), rng);
    std::uint8_t block[9];
    std::copy(ring, ring + 4, block);
    std::copy(ring + 4, ring + 8, block + 5);
    for (int centre = 0; centre < 256; ++centre) {
      block[4] = static_cast<std::uint8_t>(centre);
      if (!votesAgree(block, 9, correctionVote(block), plainMajority(block))) return;
    }
  } while (nextCollection(collection, 8, 9));
  EXPECT_EQ(collections, 12870);  // C(16, 8): eight picks of nine codes, order aside
}

TEST(OrientationVote, CorrectionOfSeededBytes) {
  std::mt19937 rng(99);
  for (int s = 0; s < (1 << 18); ++s) {
    std::uint8_t block[9];
    for (std::uint8_t& c : block) c = seededByte(rng);
    if (!votesAgree(block, 9, correctionVote(block), plainMajority(block))) return;
  }
}

}  // namespace
}  // namespace mz::kernels
