#pragma once
// The search's two units of length. A Depth is what is left to search below
// a node, in eighths of a ply so that extensions and reductions can be
// fractions of a ply. A Ply counts whole plies: the distance of a node from
// the root. Both are a plain int inside and cost nothing at run time.

#include <compare>

struct Depth {
    int eighths = 0;
    friend constexpr auto operator<=>(Depth, Depth) = default;
};

constexpr Depth eighths(int n) { return Depth{n}; }
constexpr Depth plies(int n) { return Depth{8 * n}; }
inline constexpr Depth ONE_PLY = plies(1);
// Whole plies in `d`, rounded towards zero.
constexpr int whole_plies(Depth d) { return d.eighths / 8; }

constexpr Depth operator+(Depth a, Depth b) { return Depth{a.eighths + b.eighths}; }
constexpr Depth operator-(Depth a, Depth b) { return Depth{a.eighths - b.eighths}; }
constexpr Depth &operator+=(Depth &a, Depth b) { return a = a + b; }
constexpr Depth operator*(int n, Depth d) { return Depth{n * d.eighths}; }
// Division rounds towards zero, as int division does.
constexpr Depth operator/(Depth d, int n) { return Depth{d.eighths / n}; }

struct Ply {
    int count = 0;
    friend constexpr auto operator<=>(Ply, Ply) = default;
};

constexpr Ply operator+(Ply p, int n) { return Ply{p.count + n}; }

inline constexpr Ply MAX_SEARCH_PLY{61};  // horizon and capture searches evaluate from here on
// Farther than any line of the search goes: forced replies searched without
// reduction end long before. Wins and losses up to it stay clear of every
// static and database score.
inline constexpr Ply MAX_PLY{256};
