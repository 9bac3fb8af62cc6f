#pragma once
// The sine and cosine of the sun's orbit, computed by the project itself with double arithmetic
// and integers only, so that a frame's bits do not depend on which maths library a build links:
// glibc, mingw-w64 and Windows' own runtime may each round the last bit their own way.
//
// Both are correctly rounded (the nearest double to the true value) except where the true value
// lies within about 2^-45 units in the last place of halfway between two doubles: they carry
// about 100 bits through the reduction and the series. Whatever the input, they give the same
// bits on every build that does double arithmetic in SSE2 registers without contraction.

double sine(double x);
double cosine(double x);
